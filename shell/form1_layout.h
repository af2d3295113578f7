#pragma once

#include "toolkit/layout.h"

// The main window as laid out.
const layout::Window& form1Layout();
