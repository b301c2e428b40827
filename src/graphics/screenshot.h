#pragma once
// Screenshots: the back buffer, whole or halved, written as a BMP file.
#include <string>

class IDirect3DDevice8;

// Writes the device's back buffer (halved by a 2 x 2 box filter when halfSize) to name + ".bmp":
// a run of '#' in the file name becomes the first free number and the file is created new,
// else the file is replaced atomically; never written through a link. Failures go to the log.
// False (nothing done) while the back buffer cannot be had.
bool WriteScreenshot(IDirect3DDevice8* device, const std::string& name, bool halfSize);
