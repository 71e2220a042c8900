// The sound seam without sound: the page plays silently.
#include "web_sound.h"

void web_sound_open(const unsigned char *, size_t) {}
void web_sound_gesture(void) {}
void web_sound_poll(void) {}
void web_sound_close(void) {}
