// The desktop frame: the renderers on the Allegro surface over the buffer, then one copy to the screen.
#include "desktop_frame.h"

#include "layout.h"
#include "media.h"
#include "status.h"
#include "surface_allegro.h"

static ALLEGRO_TARGET buffer_target;

SURFACE buffer_surface(void)
{
  buffer_target = ALLEGRO_TARGET{buffer, &light_table};
  return allegro_surface(&buffer_target, dat);
}

void draw_the_frame(PLAY_STATE *ps)
{
  SURFACE s = buffer_surface();
  draw_frame(&s, ps);
}

void draw_the_game(PLAY_STATE *ps)
{
  SURFACE s = buffer_surface();
  draw_frame_and_pointer(&s, ps);
  blit(buffer, screen, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
}
