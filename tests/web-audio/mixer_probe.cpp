// What the native mixer does with a voice's volume and pan, for the browser to do the same: plays
// a constant sample at each volume and pan of a table, one after the other with silence between,
// and then the music's kind of voice (a stereo stream at volume 255, pan 128, as DUMB's player
// makes it), set up as the game sets up its sound. The sound card is the ALSA file capture.
//
//   mixer_probe   prints one line per sound, in the order played: "sample VOLUME PAN" or
//                 "stream LEFT RIGHT" (the stream's constant input on each side)
//
// Each sample sound holds LEVEL on its one channel.
#include <allegro.h>

#include <cstdio>

static const int LEVEL = 8192;        // a quarter of full scale, so no sum here clips
static const int FRAMES = 4410;       // 0.1 s of each
static const int RATE = 44100;

struct CASE {
  int volume, pan;
};

// Both ends, the middle and its neighbours, and the sounds' own settings (a tone's, an explosion's).
static const CASE CASES[] = {
  {255, 0},   {255, 6},   {255, 64},  {255, 127}, {255, 128}, {255, 200}, {255, 255},
  {128, 0},   {128, 64},  {128, 128}, {128, 244}, {64, 32},   {64, 128},  {80, 6},
  {127, 200}, {200, 100}, {3, 0},     {10, 10},
};

static void wait_silence(void) { rest(30); }

int main(void)
{
  if (allegro_init() != 0 || install_timer() != 0) {
    fprintf(stderr, "mixer_probe: cannot start Allegro: %s\n", allegro_error);
    return 1;
  }
  reserve_voices(64, -1);
  set_volume_per_voice(0);
  set_config_int("sound", "quality", 2);
  if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0) {
    fprintf(stderr, "mixer_probe: no sound driver: %s\n", allegro_error);
    return 1;
  }
  SAMPLE *s = create_sample(16, 0, RATE, FRAMES);
  if (!s) return 1;
  unsigned short *d = (unsigned short *)s->data;
  for (int i = 0; i < FRAMES; i++) d[i] = 32768 + LEVEL;

  for (const CASE &c : CASES) {
    int voice = play_sample(s, c.volume, c.pan, 1000, 0);
    if (voice < 0) return 1;
    rest(5);
    while (voice_get_position(voice) >= 0) rest(1);
    wait_silence();
    printf("sample %d %d\n", c.volume, c.pan);
  }

  // The stream: four buffers of a constant frame, then silence to push them out.
  const int left = LEVEL, right = -LEVEL / 2, buffer = 4096;
  AUDIOSTREAM *stream = play_audio_stream(buffer, 16, 1, RATE, 255, 128);
  if (!stream) return 1;
  for (int filled = 0; filled < 6;) {
    unsigned short *b = (unsigned short *)get_audio_stream_buffer(stream);
    if (!b) {
      rest(1);
      continue;
    }
    for (int i = 0; i < buffer; i++) {
      b[2 * i] = (unsigned short)(32768 + (filled < 4 ? left : 0));
      b[2 * i + 1] = (unsigned short)(32768 + (filled < 4 ? right : 0));
    }
    free_audio_stream_buffer(stream);
    filled++;
  }
  rest(200);
  stop_audio_stream(stream);
  printf("stream %d %d\n", left, right);
  destroy_sample(s);
  return 0;
}
END_OF_MAIN()
