// The program built for comparison with the frame pacer's wait taken out (ostrel_unpaced): the
// link sends every call of FramePacer::WaitForFrame here, where it returns at once, so the loop
// (which sleeps 1 ms a frame of its own) draws as fast as the renderer goes.
class FramePacer;

extern "C" void __wrap__ZN10FramePacer12WaitForFrameEv(FramePacer*) {}
