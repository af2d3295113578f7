/* What the least clients share: the clock, and the titles they show, LENGTH characters of a UTF-8
 * text from where the last began, moved on by STEP characters each time and over again from the
 * start at its end. For one source file each; everything here is static. */
#pragma once
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

/* The byte where the UTF-8 character `count` characters after `p` starts. */
static const char* ahead(const char* p, const char* end, long count) {
    while (p < end && count > 0) {
        ++p;
        while (p < end && (*p & 0xC0) == 0x80)
            ++p;
        --count;
    }
    return p;
}

struct titles {
    const char *text, *end, *start;
    long length, step;
};

/* Reads the text (up to 32 MiB, kept for the program's life) as the titles' source; zero when it
 * cannot be read, as perror has said. */
static int read_titles(const char* path, long length, long step, struct titles* t) {
    static char text[1 << 25];
    FILE* file = fopen(path, "rb");
    if (!file)
        return perror(path), 0;
    const size_t size = fread(text, 1, sizeof text, file);
    fclose(file);
    *t = (struct titles){text, text + size, text, length, step};
    return 1;
}

/* Writes the next title into `title` (of `room` bytes, ended by a zero) and returns its bytes. */
static size_t next_title(struct titles* t, char* title, size_t room) {
    if (ahead(t->start, t->end, t->length) >= t->end)
        t->start = t->text;
    const char* stop = ahead(t->start, t->end, t->length);
    const size_t bytes =
        (size_t)(stop - t->start) < room - 1 ? (size_t)(stop - t->start) : room - 1;
    memcpy(title, t->start, bytes);
    title[bytes] = 0;
    t->start = ahead(t->start, t->end, t->step);
    return bytes;
}
