// Stand-in for Allegro's install_mouse, preloaded into the game: a machine without a mouse.
extern "C" int install_mouse(void)
{
  return -1;
}
