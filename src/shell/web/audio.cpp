// The browser shell's sound: the game's sound hooks hand each effect to web/audio.js, which plays
// it through Web Audio, and the music is rendered here by DUMB, a block at a time, when the audio
// worklet asks for it.
#include <emscripten.h>

#include <vector>

#include "datcheck.h"
#include "datids.h"
#include "music.h"
#include "music_render.h"
#include "sound.h"
#include "web_sound.h"

static const std::vector<unsigned char> *module;
static short music_block[MUSIC_CHANNELS * MUSIC_BUFFER_FRAMES];

// clang-format off
EM_JS(void, js_load_sample, (int object, int bits, int channels, int rate, int frames, const void *data, int size), {
  if (window.OrvaneAudio) OrvaneAudio.load_sample(object, bits, channels, rate, frames, HEAPU8.slice(data, data + size));
});
EM_JS(void, js_sample, (int object, int volume, int pan), {
  if (window.OrvaneAudio) OrvaneAudio.sample(object, volume, pan);
});
EM_JS(void, js_tone, (int object, int freq, int volume, int pan, int fade_ms), {
  if (window.OrvaneAudio) OrvaneAudio.tone(object, freq, volume, pan, fade_ms);
});
EM_JS(void, js_start, (int rate, int block, const short *pcm), {
  if (!window.OrvaneAudio) return;
  OrvaneAudio.start({
    rate: rate,
    block: block,
    render: () => Module._web_audio_music_block(),
    pcm: (frames) => HEAP16.subarray(pcm >> 1, (pcm >> 1) + 2 * frames),
  });
});
EM_JS(void, js_stop, (), {
  if (window.OrvaneAudio) OrvaneAudio.stop();
});
// clang-format on

static void web_sample(int object, int volume, int pan) { js_sample(object, volume, pan); }

static void web_tone(int object, int freq, int volume, int pan, int fade_ms)
{
  js_tone(object, freq, volume, pan, fade_ms);
}

void web_sound_open(const DAT_OBJECTS *objects)
{
  for (int object = DAT_SND_START; object <= DAT_SND_TONE; object++) {
    const DAT_SAMPLE_OBJECT &s = objects->samples[object];
    if (!s.data.empty())
      js_load_sample(object, s.bits, s.stereo ? 2 : 1, s.freq, (int)s.frames, s.data.data(), (int)s.data.size());
  }
  module = &objects->music;
  static const SOUND_HOOKS hooks = {web_sample, web_tone};
  set_sound_hooks(&hooks);
}

void web_sound_gesture(void)
{
  // The music starts from its beginning at every start of the game, as the native game's does.
  bool music = module && music_start(module->data(), module->size());
  js_start(MUSIC_RATE, music ? MUSIC_BUFFER_FRAMES : 0, music_block);
}

// The worklet asks for blocks itself, through the page's message events, so there is nothing to
// do at the loop's polls: a hidden page, whose loop pauses, keeps its music.
void web_sound_poll(void) {}

void web_sound_close(void)
{
  music_stop();
  js_stop();
}

// The next block of music into music_block; its frame count, 0 when no music plays.
extern "C" EMSCRIPTEN_KEEPALIVE int web_audio_music_block(void)
{
  return (int)music_render(music_block, MUSIC_BUFFER_FRAMES);
}
