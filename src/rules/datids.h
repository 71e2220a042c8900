// Fixed indices of the objects in orvane.dat; the game reaches every object by these, never by name.
#ifndef DATIDS_H
#define DATIDS_H

constexpr int DAT_ARROW_LEFT = 0;            // arrows on a ball: index = (cell code - 9) & 3
constexpr int DAT_ARROW_RIGHT = 1;
constexpr int DAT_ARROW_UP = 2;
constexpr int DAT_ARROW_DOWN = 3;
constexpr int DAT_BALL_VERTICAL = 4;         // 4..19, rolling up or down; 4 is also the ball at rest
constexpr int DAT_BALL_HORIZONTAL = 20;      // 20..35, rolling left or right
constexpr int DAT_BALL_FRAMES = 16;
constexpr int DAT_FLOOR = 36;
constexpr int DAT_BOMB = 37;                 // 37..39, shown 37, 38, 39, 38
constexpr int DAT_BOMB_FRAMES = 3;
constexpr int DAT_BUTTON_PREV = 40;
constexpr int DAT_BUTTON_QUIT = 41;
constexpr int DAT_BUTTON_NEXT = 42;
constexpr int DAT_BUTTON_START = 43;
constexpr int DAT_BUTTON_EDIT = 44;          // solved state: back to editing (lower half)
constexpr int DAT_BUTTON_REPLAY = 45;        // solved state: replay (upper half)
constexpr int DAT_BUTTON_FAST = 46;          // speed button while fast
constexpr int DAT_BUTTON_NORMAL = 47;        // speed button at normal speed
constexpr int DAT_BUTTON_RESET = 48;         // also stops a run
constexpr int DAT_DEFLECT_DOWN_RIGHT = 49;   // '\'
constexpr int DAT_DEFLECT_UP_RIGHT = 50;     // '/'
constexpr int DAT_EXPLOSION = 51;            // 51..56
constexpr int DAT_EXPLOSION_FRAMES = 6;
constexpr int DAT_HOLE_FILLED = 57;
constexpr int DAT_HOLE = 58;
constexpr int DAT_STATUS_RUNNING = 59;
constexpr int DAT_STATUS_SOLVED = 60;
constexpr int DAT_CREDITS_FRAME = 61;
constexpr int DAT_STATUS_FAILED = 62;
constexpr int DAT_RAMP = 63;
constexpr int DAT_POINTER = 64;
constexpr int DAT_PIT = 65;
constexpr int DAT_SHADOW = 66;               // light levels, background 255, drawn through the light table
constexpr int DAT_WALL = 67;
constexpr int DAT_BRICK = 68;
constexpr int DAT_SND_START = 69;
constexpr int DAT_SND_LAUNCH = 70;
constexpr int DAT_SND_BOUNCE = 71;
constexpr int DAT_SND_DROP = 72;
constexpr int DAT_SND_CLICK = 73;
constexpr int DAT_SND_DEFLECT = 74;
constexpr int DAT_SND_EXPLOSION = 75;
constexpr int DAT_SND_SOLVED = 76;
constexpr int DAT_SND_FAILED = 77;
constexpr int DAT_SND_TONE = 78;
constexpr int DAT_MUSIC = 79;
constexpr int DAT_GAME_PALETTE = 80;
constexpr int DAT_COUNT = 81;

// Fixed palette roles.
constexpr int COLOR_BACKGROUND = 0;          // status bar, and transparent in sprites
constexpr int COLOR_NUMBER = 1;
constexpr int COLOR_CREDITS = 2;
constexpr int COLOR_EXHAUSTED = 3;
constexpr int COLOR_PULSE = 4;               // 4..12, dim to bright

#endif
