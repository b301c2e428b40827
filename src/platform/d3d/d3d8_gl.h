#pragma once
// Inside the Direct3D 8 layer: the GL entry points beyond 1.1 and the device's GL-side state.
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>

#include "platform/d3d/d3d8.h"

namespace d3dgl {

struct Funcs {
  PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
  PFNGLCLIENTACTIVETEXTUREARBPROC ClientActiveTexture = nullptr;
  PFNGLCOMPRESSEDTEXIMAGE2DPROC CompressedTexImage2D = nullptr;
  PFNGLGETCOMPRESSEDTEXIMAGEPROC GetCompressedTexImage = nullptr;
  PFNGLGENBUFFERSPROC GenBuffers = nullptr;
  PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
  PFNGLBINDBUFFERPROC BindBuffer = nullptr;
  PFNGLBUFFERDATAPROC BufferData = nullptr;
  PFNGLBUFFERSUBDATAPROC BufferSubData = nullptr;
  PFNGLGETBUFFERSUBDATAPROC GetBufferSubData = nullptr;
  PFNGLMAPBUFFERPROC MapBuffer = nullptr;
  PFNGLUNMAPBUFFERPROC UnmapBuffer = nullptr;
  PFNGLMAPBUFFERRANGEPROC MapBufferRange = nullptr;  // optional (GL 3.0, ARB_map_buffer_range)
  PFNGLDRAWRANGEELEMENTSPROC DrawRangeElements = nullptr;
  PFNGLCREATESHADERPROC CreateShader = nullptr;
  PFNGLSHADERSOURCEPROC ShaderSource = nullptr;
  PFNGLCOMPILESHADERPROC CompileShader = nullptr;
  PFNGLGETSHADERIVPROC GetShaderiv = nullptr;
  PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog = nullptr;
  PFNGLCREATEPROGRAMPROC CreateProgram = nullptr;
  PFNGLATTACHSHADERPROC AttachShader = nullptr;
  PFNGLLINKPROGRAMPROC LinkProgram = nullptr;
  PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
  PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog = nullptr;
  PFNGLUSEPROGRAMPROC UseProgram = nullptr;
  PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation = nullptr;
  PFNGLUNIFORM4FPROC Uniform4f = nullptr;
  PFNGLUNIFORMMATRIX4FVPROC UniformMatrix4fv = nullptr;
  PFNGLDELETESHADERPROC DeleteShader = nullptr;
  PFNGLDELETEPROGRAMPROC DeleteProgram = nullptr;
  PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
  PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
  PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
  PFNGLCLIPCONTROLPROC ClipControl = nullptr;  // optional (GL 4.5, ARB_clip_control)
  // optional (GL 3.2, ARB_sync): all three or none
  PFNGLFENCESYNCPROC FenceSync = nullptr;
  PFNGLCLIENTWAITSYNCPROC ClientWaitSync = nullptr;
  PFNGLDELETESYNCPROC DeleteSync = nullptr;

  // Loads every entry point from the current context; false when one is missing.
  bool Load();
};

// The entry points of the current context.
Funcs& GL();

// GL upload description of a Direct3D format; false when the layer has none.
struct FormatInfo {
  GLenum internalFormat = 0;
  GLenum format = 0;
  GLenum type = 0;
  bool compressed = false;
};
bool GetFormatInfo(D3DFORMAT fmt, FormatInfo& out);

}  // namespace d3dgl

// GL objects and the state already sent to GL, kept by the device.
struct D3DGLState {
  GLuint backFbo = 0;
  GLuint backColour = 0;
  GLuint backDepth = 0;
  GLuint drawFbo = 0;  // framebuffer drawn into (the back buffer's unless a render target is set)
  uint32_t targetWidth = 0, targetHeight = 0;
  // The back buffer is the window's own framebuffer (same size, buffers enough); otherwise
  // backFbo, copied to the window by Present.
  bool windowBack = false;
  // Drawing into the window: its clip origin is put in the upper left (so that clip space runs
  // as in framebuffer objects, and the rasteriser fills pixels on edges as Direct3D does); its
  // rows run bottom-up, so the viewport, scissor and read-back rows are turned.
  bool flipY = false;
  // The window framebuffer's bits: depth, stencil, alpha.
  GLint windowDepth = 0, windowStencil = 0, windowAlpha = 0;
  GLuint whiteTexture = 0;
  // Set after the last swap: the frame it ends is finished once it signals.
  GLsync frameFence = nullptr;
  GLuint rhwProgram = 0, rhwTwoStageProgram = 0, xyzProgram = 0;
  GLint rhwTarget = -1, rhwTwoStageTarget = -1, xyzMatrix = -1, xyzFix = -1;
  GLuint currentProgram = 0;
  bool stagesDirty = true;
  bool matrixDirty = true;
  // The viewport and scissor in force: {x, y, w, h}.
  GLint glViewport[4] = {-1, -1, -1, -1};
  GLint glScissor[4] = {-1, -1, -1, -1};
  float rhwTargetSent[2] = {0.0f, 0.0f};
  // Combiner words last sent per unit (op and arguments of colour and alpha, enable state).
  uint32_t unitKey[D3DGL_TEXTURE_UNITS][8] = {};
  bool unitKnown[D3DGL_TEXTURE_UNITS] = {};
};
