// Registers the drawing tests' Allegro set-up with the test runner.
#include "draw_fixture.h"

static testing::Environment *const draw_env = testing::AddGlobalTestEnvironment(new DrawEnvironment);
