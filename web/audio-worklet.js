// The music's voice: plays, in order, the blocks that the page renders with DUMB, and asks for the
// next ones while enough is still queued, so that a page busy for a moment makes no gap.
class OrvaneMusic extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.block = options.processorOptions.block;  // frames in a block the page renders
    this.ahead = options.processorOptions.ahead;  // frames to keep queued
    this.blocks = [];
    this.at = 0;        // frames of blocks[0] already played
    this.queued = 0;    // frames queued, not yet played
    this.asked = 0;     // blocks asked for, not yet here
    this.started = false;
    this.gaps = 0;      // render quanta with no music to play after it began
    this.stopped = false;
    this.port.onmessage = (e) => {
      if (e.data === 'stop') {
        this.stopped = true;
        return;
      }
      this.asked = Math.max(0, this.asked - 1);
      if (e.data.l.length === 0) return;  // the page has no music to give
      this.blocks.push(e.data);
      this.queued += e.data.l.length;
    };
    this.ask();
  }

  ask() {
    const want = Math.ceil((this.ahead - this.queued) / this.block) - this.asked;
    if (want > 0) {
      this.asked += want;
      this.port.postMessage({need: want});
    }
  }

  process(inputs, outputs) {
    if (this.stopped) return false;
    const [left, right] = outputs[0];  // the node has two output channels
    let i = 0;
    while (i < left.length && this.blocks.length) {
      const b = this.blocks[0];
      const n = Math.min(left.length - i, b.l.length - this.at);
      left.set(b.l.subarray(this.at, this.at + n), i);
      right.set(b.r.subarray(this.at, this.at + n), i);
      i += n;
      this.at += n;
      this.queued -= n;
      if (this.at === b.l.length) {
        this.blocks.shift();
        this.at = 0;
      }
      this.started = true;
    }
    if (i < left.length) {
      left.fill(0, i);
      right.fill(0, i);
      if (this.started) {
        this.gaps++;
        this.port.postMessage({gaps: this.gaps});
      }
    }
    this.ask();
    return true;
  }
}

registerProcessor('orvane-music', OrvaneMusic);
