/*
 * One scroll bar value serves as the interval of Timer1 and Timer2 alike.
 */
#include "shell/form1.h"

void Form1::HScroll1_Change() {
    Timer1->setInterval(HScroll1.value());
    Timer2->setInterval(HScroll1.value());
}

void Form1::SpeedStartUp() {
    HScroll1.setValue(Timer1->interval());
    HScroll1.setValue(Timer2->interval());
}
