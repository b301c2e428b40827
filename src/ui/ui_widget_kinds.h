#pragma once
// Helpers shared by the widget kinds of this folder.
#include <cstdint>
#include <string>

class WriteLua;

namespace ui {

// The value clamped to 0..1 (NaN gives 0).
float Clamp01(float v);
// The next clone name, "Clone_%i", from the process-wide clone counter.
std::string NextCloneName();
// Plays a sound event at volume 1 through the audio back end.
void PlayUISound(const std::string& name);
// A colour as four numbers red, green, blue, alpha in 0..1 that read back to the same bytes.
void WriteColour(WriteLua& writer, const char* key, uint32_t colour);

}  // namespace ui
