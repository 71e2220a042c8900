// Measures a raw capture of the game's audio (unsigned 16-bit little-endian stereo, L then R):
// prints "frames N rms_left L rms_right R peak P" with RMS and peak in 16-bit units.
#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
  if (argc < 2 || argc > 4) {
    fprintf(stderr, "Usage: %s FILE.raw [FIRST_FRAME [FRAMES]]\n", argv[0]);
    return 2;
  }
  FILE *f = fopen(argv[1], "rb");
  if (!f) {
    fprintf(stderr, "%s: cannot open %s\n", argv[0], argv[1]);
    return 2;
  }
  long first = argc > 2 ? atol(argv[2]) : 0;
  long limit = argc > 3 ? atol(argv[3]) : -1;
  if (first > 0) fseek(f, first * 4, SEEK_SET);
  double sum[2] = {0, 0};
  long frames = 0;
  int peak = 0;
  unsigned char b[4];
  while ((limit < 0 || frames < limit) && fread(b, 1, 4, f) == 4) {
    for (int c = 0; c < 2; c++) {
      int v = (b[2 * c] | b[2 * c + 1] << 8) - 32768;
      sum[c] += (double)v * v;
      if (abs(v) > peak) peak = abs(v);
    }
    frames++;
  }
  fclose(f);
  double l = frames ? sqrt(sum[0] / frames) : 0, r = frames ? sqrt(sum[1] / frames) : 0;
  printf("frames %ld rms_left %.1f rms_right %.1f peak %d\n", frames, l, r, peak);
  return 0;
}
