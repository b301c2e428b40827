// Direct3D 8 object and device over an OpenGL 2.1 compatibility context.
#include "platform/d3d/d3d8.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/d3d/d3d8_gl.h"
#include "platform/window/display.h"

#ifndef GL_DEPTH_CLAMP
// Supplies the depth-clamp enum when the GL headers in use lack it, so Init can pass it to
// glEnable once the extension is confirmed.
#define GL_DEPTH_CLAMP 0x864F
#endif
#ifndef GL_LOWER_LEFT
// Clip-control origins used by ApplyClipOrigin. They are defined here only when the headers do not
// already provide them.
#define GL_LOWER_LEFT 0x8CA1
#define GL_UPPER_LEFT 0x8CA2
#endif
#ifndef GL_NEGATIVE_ONE_TO_ONE
// Depth mode passed with the origin to ClipControl. It keeps GL's usual -1..1 depth range, which
// both vertex shaders already produce.
#define GL_NEGATIVE_ONE_TO_ONE 0x935E
#endif

namespace d3dgl {

// One process-wide table of entry points, shared by every device. Funcs::Load refills it from
// Init, after that device's context has been made current.
Funcs& GL() {
  static Funcs funcs;
  return funcs;
}

template <typename T>
static bool LoadOne(T& fn, const char* name, const char* alt = nullptr) {
  fn = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
  if (!fn && alt) fn = reinterpret_cast<T>(SDL_GL_GetProcAddress(alt));
  return fn != nullptr;
}

// The result is false if any required entry point is missing. MapBufferRange, ClipControl and the
// three sync functions are optional: a miss only leaves their pointer null. Example: a driver that
// exposes only glGenFramebuffersEXT still passes through the alias.
bool Funcs::Load() {
  bool ok = true;
  ok &= LoadOne(ActiveTexture, "glActiveTexture", "glActiveTextureARB");
  ok &= LoadOne(ClientActiveTexture, "glClientActiveTexture", "glClientActiveTextureARB");
  ok &= LoadOne(CompressedTexImage2D, "glCompressedTexImage2D", "glCompressedTexImage2DARB");
  ok &= LoadOne(GetCompressedTexImage, "glGetCompressedTexImage", "glGetCompressedTexImageARB");
  ok &= LoadOne(GenBuffers, "glGenBuffers", "glGenBuffersARB");
  ok &= LoadOne(DeleteBuffers, "glDeleteBuffers", "glDeleteBuffersARB");
  ok &= LoadOne(BindBuffer, "glBindBuffer", "glBindBufferARB");
  ok &= LoadOne(BufferData, "glBufferData", "glBufferDataARB");
  ok &= LoadOne(BufferSubData, "glBufferSubData", "glBufferSubDataARB");
  ok &= LoadOne(GetBufferSubData, "glGetBufferSubData", "glGetBufferSubDataARB");
  ok &= LoadOne(MapBuffer, "glMapBuffer", "glMapBufferARB");
  ok &= LoadOne(UnmapBuffer, "glUnmapBuffer", "glUnmapBufferARB");
  // Not folded into ok, so a driver without MapBufferRange still loads.
  LoadOne(MapBufferRange, "glMapBufferRange");
  ok &= LoadOne(DrawRangeElements, "glDrawRangeElements", "glDrawRangeElementsEXT");
  ok &= LoadOne(CreateShader, "glCreateShader");
  ok &= LoadOne(ShaderSource, "glShaderSource");
  ok &= LoadOne(CompileShader, "glCompileShader");
  ok &= LoadOne(GetShaderiv, "glGetShaderiv");
  ok &= LoadOne(GetShaderInfoLog, "glGetShaderInfoLog");
  ok &= LoadOne(CreateProgram, "glCreateProgram");
  ok &= LoadOne(AttachShader, "glAttachShader");
  ok &= LoadOne(LinkProgram, "glLinkProgram");
  ok &= LoadOne(GetProgramiv, "glGetProgramiv");
  ok &= LoadOne(GetProgramInfoLog, "glGetProgramInfoLog");
  ok &= LoadOne(UseProgram, "glUseProgram");
  ok &= LoadOne(GetUniformLocation, "glGetUniformLocation");
  ok &= LoadOne(Uniform4f, "glUniform4f");
  ok &= LoadOne(UniformMatrix4fv, "glUniformMatrix4fv");
  ok &= LoadOne(DeleteShader, "glDeleteShader");
  ok &= LoadOne(DeleteProgram, "glDeleteProgram");
  ok &= LoadOne(GenFramebuffers, "glGenFramebuffers", "glGenFramebuffersEXT");
  ok &= LoadOne(DeleteFramebuffers, "glDeleteFramebuffers", "glDeleteFramebuffersEXT");
  ok &= LoadOne(BindFramebuffer, "glBindFramebuffer", "glBindFramebufferEXT");
  ok &= LoadOne(FramebufferTexture2D, "glFramebufferTexture2D", "glFramebufferTexture2DEXT");
  ok &= LoadOne(FramebufferRenderbuffer, "glFramebufferRenderbuffer", "glFramebufferRenderbufferEXT");
  ok &= LoadOne(GenRenderbuffers, "glGenRenderbuffers", "glGenRenderbuffersEXT");
  ok &= LoadOne(DeleteRenderbuffers, "glDeleteRenderbuffers", "glDeleteRenderbuffersEXT");
  ok &= LoadOne(BindRenderbuffer, "glBindRenderbuffer", "glBindRenderbufferEXT");
  ok &= LoadOne(RenderbufferStorage, "glRenderbufferStorage", "glRenderbufferStorageEXT");
  ok &= LoadOne(CheckFramebufferStatus, "glCheckFramebufferStatus", "glCheckFramebufferStatusEXT");
  ok &= LoadOne(BlitFramebuffer, "glBlitFramebuffer", "glBlitFramebufferEXT");
  // Cleared on every load, so a context without the extension never keeps an address from an
  // earlier one. WindowFitsBackBuffer and ApplyClipOrigin both test this pointer.
  ClipControl = nullptr;
  if (SDL_GL_ExtensionSupported("GL_ARB_clip_control")) LoadOne(ClipControl, "glClipControl");
  FenceSync = nullptr;
  ClientWaitSync = nullptr;
  DeleteSync = nullptr;
  // All three sync functions must resolve, or FenceSync is nulled. FenceFrame checks only
  // FenceSync before calling the other two, and falls back to glFinish when it is null.
  if (SDL_GL_ExtensionSupported("GL_ARB_sync") && !(LoadOne(FenceSync, "glFenceSync") &&
                                                    LoadOne(ClientWaitSync, "glClientWaitSync") &&
                                                    LoadOne(DeleteSync, "glDeleteSync")))
    FenceSync = nullptr;
  return ok;
}

}  // namespace d3dgl

using d3dgl::GL;

namespace {

// An attribute's address for GL: a client address, or an offset into the bound buffer (where
// the base is 0: computed as a number, never as arithmetic on a null pointer).
const void* AttribAddress(uintptr_t base, uint32_t offset) { return reinterpret_cast<const void*>(base + offset); }

// Pre-transformed vertices: pixels plus half a pixel, rhw gives w for perspective-correct
// interpolation; colours arrive as B, G, R, A bytes. The first row is at y = -1 in clip
// space: framebuffer objects hold the rows top-down, the window is drawn with its clip origin
// in the upper left.
const char* kRhwShader =
    "#version 120\n"
    "uniform vec4 u_target;\n"
    "void main() {\n"
    "  float w = gl_Vertex.w > 0.0 ? 1.0 / gl_Vertex.w : 1.0;\n"
    "  vec2 ndc = (gl_Vertex.xy + vec2(0.5)) * u_target.xy - vec2(1.0);\n"
    "  gl_Position = vec4(ndc * w, (gl_Vertex.z * 2.0 - 1.0) * w, w);\n"
    "  gl_FrontColor = gl_Color.bgra;\n"
    "  gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    "#ifdef TWO_STAGES\n"
    "  gl_TexCoord[1] = gl_MultiTexCoord1;\n"
    "#endif\n"
    "}\n";

// Untransformed vertices: world x view x projection in Direct3D's row-vector order, then
// Direct3D's clip space (z 0..w, y up, pixel centres on whole coordinates) turned into GL's.
const char* kXyzShader =
    "#version 120\n"
    "uniform mat4 u_wvp;\n"
    "uniform vec4 u_fix;\n"
    "void main() {\n"
    "  vec4 c = u_wvp * vec4(gl_Vertex.xyz, 1.0);\n"
    "  c.y = -c.y;\n"
    "  c.z = 2.0 * c.z - c.w;\n"
    "  c.xy += u_fix.xy * c.w;\n"
    "  gl_Position = c;\n"
    "  gl_FrontColor = gl_Color.bgra;\n"
    "  gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    "  gl_TexCoord[1] = gl_MultiTexCoord1;\n"
    "}\n";

// prefix goes before the source's own lines (after its version line: GLSL wants that first).
GLuint BuildProgram(const char* source, const char* prefix = "") {
  auto& gl = GL();
  GLuint shader = gl.CreateShader(GL_VERTEX_SHADER);
  // Splits the source after its first line, the version line, and inserts prefix there. Example:
  // the prefix "#define TWO_STAGES\n" lands on the second line, which turns on the #ifdef block in
  // kRhwShader.
  const char* body = std::strchr(source, '\n') + 1;
  const std::string text = std::string(source, body) + prefix + body;
  const char* full = text.c_str();
  gl.ShaderSource(shader, 1, &full, nullptr);
  gl.CompileShader(shader);
  GLint ok = 0;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  // On a compile failure the log goes to stderr and 0 is returned. The zeroed buffer and the size
  // minus one keep the log terminated. Init treats a 0 program as failure.
  if (!ok) {
    char info[512] = {};
    gl.GetShaderInfoLog(shader, sizeof(info) - 1, nullptr, info);
    std::fprintf(stderr, "d3d8: vertex shader: %s\n", info);
    gl.DeleteShader(shader);
    return 0;
  }
  GLuint program = gl.CreateProgram();
  gl.AttachShader(program, shader);
  gl.LinkProgram(program);
  // Deleting after attach only flags the shader; GL keeps it while the program holds it, so no
  // separate handle has to be tracked.
  gl.DeleteShader(shader);
  gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
  // A link failure also returns 0, without printing a log.
  if (!ok) {
    gl.DeleteProgram(program);
    return 0;
  }
  return program;
}

void Identity(D3DMATRIX& m) {
  std::memset(&m, 0, sizeof(m));
  m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
}

// Row-major product out = a × b, built in a temporary so out may be a or b; PrepareDraw passes wvp
// as both. Under the row-vector convention, Multiply(world, view) applies world first.
void Multiply(const D3DMATRIX& a, const D3DMATRIX& b, D3DMATRIX& out) {
  D3DMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  out = r;
}

// Each listed Direct3D blend factor maps to its GL twin. Any other value becomes GL_ONE.
GLenum BlendFactor(uint32_t v) {
  switch (v) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
  }
}

// Both enumerations list the eight comparisons in the same order with consecutive values, so the
// offset carries over. Out-of-range values compare as always. Example: D3DCMP_LESSEQUAL is NEVER +
// 3, which gives GL_NEVER + 3, GL_LEQUAL.
GLenum CompareFunc(uint32_t v) {
  if (v < D3DCMP_NEVER || v > D3DCMP_ALWAYS) return GL_ALWAYS;
  return GL_NEVER + (v - D3DCMP_NEVER);
}

// Triangle lists, and any type not listed, draw as GL_TRIANGLES.
GLenum PrimitiveMode(D3DPRIMITIVETYPE type) {
  switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

// Converts a primitive count into the vertices GL must consume. Example: 10 triangles need 12
// vertices as a strip or fan, 30 as a list, and a line strip of 10 segments needs 11.
uint32_t VertexCount(D3DPRIMITIVETYPE type, uint32_t primitives) {
  switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitives + 2;
    default: return primitives * 3;
  }
}

// Only the bit depth decides. 24-bit, 32-bit and any other depth report X8R8G8B8.
D3DFORMAT FormatFromSdl(uint32_t sdlFormat) {
  switch (SDL_BITSPERPIXEL(sdlFormat)) {
    case 15: return D3DFMT_X1R5G5B5;
    case 16: return D3DFMT_R5G6B5;
    default: return D3DFMT_X8R8G8B8;
  }
}

// Always terminated and cut to size by snprintf. A null source yields an empty string.
void CopyString(char* dst, size_t size, const char* src) {
  std::snprintf(dst, size, "%s", src ? src : "");
}

// Texture combiner sources and operands for one Direct3D argument.
GLenum ArgSource(uint32_t arg) {
  // Only the selector bits choose the source. Diffuse and any unlisted source read the primary
  // (vertex) colour.
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_CURRENT: return GL_PREVIOUS;
    case D3DTA_TEXTURE: return GL_TEXTURE;
    case D3DTA_TFACTOR: return GL_CONSTANT;
    default: return GL_PRIMARY_COLOR;
  }
}

// The alpha half always uses alpha operands, and ALPHAREPLICATE does the same for a colour
// argument. COMPLEMENT switches either one to its one-minus form.
GLenum ArgOperand(uint32_t arg, bool alpha) {
  bool complement = (arg & D3DTA_COMPLEMENT) != 0;
  if (alpha || (arg & D3DTA_ALPHAREPLICATE)) return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
  return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// Sets one half (colour or alpha) of a unit's combiner from a Direct3D operation.
void SetCombiner(bool alpha, uint32_t op, uint32_t arg1, uint32_t arg2) {
  const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
  const GLenum src[3] = {alpha ? GLenum(GL_SRC0_ALPHA) : GLenum(GL_SRC0_RGB),
                         alpha ? GLenum(GL_SRC1_ALPHA) : GLenum(GL_SRC1_RGB),
                         alpha ? GLenum(GL_SRC2_ALPHA) : GLenum(GL_SRC2_RGB)};
  const GLenum operand[3] = {alpha ? GLenum(GL_OPERAND0_ALPHA) : GLenum(GL_OPERAND0_RGB),
                             alpha ? GLenum(GL_OPERAND1_ALPHA) : GLenum(GL_OPERAND1_RGB),
                             alpha ? GLenum(GL_OPERAND2_ALPHA) : GLenum(GL_OPERAND2_RGB)};
  const GLenum scale = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
  GLenum mode = GL_MODULATE;
  GLfloat factor = 1.0f;
  // a0 and a1 start as the two Direct3D arguments. Some operations below substitute CURRENT or
  // move arg2 into the first slot.
  uint32_t a0 = arg1, a1 = arg2;
  GLenum blendSource = 0;
  switch (op) {
    case D3DTOP_DISABLE:  // only reached for alpha while colour runs: keep the current alpha
      mode = GL_REPLACE;
      a0 = D3DTA_CURRENT;
      break;
    // The select operations use GL_REPLACE, which reads only source 0, so SELECTARG2 copies arg2
    // into a0.
    case D3DTOP_SELECTARG1: mode = GL_REPLACE; break;
    case D3DTOP_SELECTARG2:
      mode = GL_REPLACE;
      a0 = arg2;
      break;
    // MODULATE2X and 4X keep GL_MODULATE; the doubling or quadrupling comes from the scale written
    // at the end.
    case D3DTOP_MODULATE2X: factor = 2.0f; break;
    case D3DTOP_MODULATE4X: factor = 4.0f; break;
    case D3DTOP_ADD:
    // ADDSMOOTH uses plain GL_ADD.
    case D3DTOP_ADDSMOOTH: mode = GL_ADD; break;
    case D3DTOP_ADDSIGNED: mode = GL_ADD_SIGNED; break;
    case D3DTOP_ADDSIGNED2X:
      mode = GL_ADD_SIGNED;
      factor = 2.0f;
      break;
    case D3DTOP_SUBTRACT: mode = GL_SUBTRACT; break;
    // Each blend operation names where the weighting alpha comes from. The interpolation itself is
    // set up below, through the third source.
    case D3DTOP_BLENDDIFFUSEALPHA: blendSource = GL_PRIMARY_COLOR; break;
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDTEXTUREALPHAPM: blendSource = GL_TEXTURE; break;
    case D3DTOP_BLENDFACTORALPHA: blendSource = GL_CONSTANT; break;
    case D3DTOP_BLENDCURRENTALPHA: blendSource = GL_PREVIOUS; break;
    // MODULATE and any operation not listed multiply arg1 by arg2.
    default: break;
  }
  if (blendSource) mode = GL_INTERPOLATE;  // arg1 x alpha + arg2 x (1 - alpha)
  // Sources 0 and 1 are written for every mode, even REPLACE, so the unit's state is complete
  // whichever mode it had before.
  glTexEnvi(GL_TEXTURE_ENV, combine, static_cast<GLint>(mode));
  glTexEnvi(GL_TEXTURE_ENV, src[0], static_cast<GLint>(ArgSource(a0)));
  glTexEnvi(GL_TEXTURE_ENV, operand[0], static_cast<GLint>(ArgOperand(a0, alpha)));
  glTexEnvi(GL_TEXTURE_ENV, src[1], static_cast<GLint>(ArgSource(a1)));
  glTexEnvi(GL_TEXTURE_ENV, operand[1], static_cast<GLint>(ArgOperand(a1, alpha)));
  if (blendSource) {
    // The third source's alpha is the interpolation weight. Example: BLENDTEXTUREALPHA with
    // texture alpha 0.25 gives arg1 × 0.25 + arg2 × 0.75.
    glTexEnvi(GL_TEXTURE_ENV, src[2], static_cast<GLint>(blendSource));
    glTexEnvi(GL_TEXTURE_ENV, operand[2], GL_SRC_ALPHA);
  }
  // Written every time, so a unit that once ran MODULATE2X goes back to a factor of 1 for the next
  // operation.
  glTexEnvf(GL_TEXTURE_ENV, scale, factor);
}

// Result of the first successful probe, shared by every IDirect3D8 in the process, so the hidden
// window and context are made only once.
struct ProbeCache {
  bool done = false;
  bool ok = false;
  IDirect3D8::GLInfo info;
};

ProbeCache& Probed() {
  static ProbeCache cache;
  return cache;
}

// The buffers' sizes (depth, stencil) stay as the window was made with: a context must match
// its window.
void SetContextAttributes(bool compatibility) {
  // Requests a double-buffered 2.1 context with no flags. Passing false leaves the profile mask at
  // 0, so no profile is asked for.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, compatibility ? SDL_GL_CONTEXT_PROFILE_COMPATIBILITY : 0);
}

// Tries a compatibility-profile 2.1 context first and falls back to one with no profile requested;
// it returns null if both fail. The fixed-function calls used across the file, such as texture
// environments and client arrays, need a context that accepts them.
SDL_GLContext CreateContext(SDL_Window* window) {
  SetContextAttributes(true);
  SDL_GLContext ctx = SDL_GL_CreateContext(window);
  if (!ctx) {
    SetContextAttributes(false);
    ctx = SDL_GL_CreateContext(window);
  }
  return ctx;
}

}  // namespace

// ---- the Direct3D object ---------------------------------------------------------------------

IDirect3D8* Direct3DCreate8(uint32_t sdkVersion) {
  // Only the matching SDK version is accepted; anything else gets null.
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  auto* d3d = new IDirect3D8();
  // Starts SDL video only when nothing else has, and records it in m_quitVideo so the destructor
  // shuts down only what it started.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      delete d3d;
      return nullptr;
    }
    d3d->m_quitVideo = true;
  }
  // When the GL probe finds no usable context, the new object is released and null is returned.
  if (!d3d->Probe()) {
    d3d->Release();
    return nullptr;
  }
  return d3d;
}

// Pairs with Direct3DCreate8: the video subsystem is quit only if this object started it.
IDirect3D8::~IDirect3D8() {
  if (m_quitVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Opens a hidden 64×64 window and a context to read GL strings, limits and extensions, then
// destroys both. Later calls copy the cached info instead.
bool IDirect3D8::Probe() {
  ProbeCache& cache = Probed();
  if (cache.done) {
    m_info = cache.info;
    return cache.ok;
  }
  SDL_Window* prevWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext prevContext = SDL_GL_GetCurrentContext();
  SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  // These early failures do not mark the cache done, so a later call probes again.
  if (!window) return false;
  SDL_GLContext ctx = CreateContext(window);
  if (!ctx) {
    SDL_DestroyWindow(window);
    return false;
  }
  SDL_GL_MakeCurrent(window, ctx);
  // glGetString can return null; the lambda turns that into an empty string so CopyString and
  // sscanf see valid text.
  auto str = [](GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
  };
  CopyString(m_info.vendor, sizeof(m_info.vendor), str(GL_VENDOR));
  CopyString(m_info.renderer, sizeof(m_info.renderer), str(GL_RENDERER));
  CopyString(m_info.version, sizeof(m_info.version), str(GL_VERSION));
  CopyString(m_info.glsl, sizeof(m_info.glsl), str(GL_SHADING_LANGUAGE_VERSION));
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  m_info.maxTextureSize = maxSize;
  int major = 0, minor = 0;
  // Reads the leading numbers, e.g. "2.1 ..." gives major 2 and minor 1. Text that does not parse
  // leaves both at 0, which makes the context count as unusable.
  std::sscanf(m_info.version, "%d.%d", &major, &minor);
  m_info.s3tc = SDL_GL_ExtensionSupported("GL_EXT_texture_compression_s3tc") == SDL_TRUE;
  // Framebuffer objects count as present from GL 3 onward, or with either extension. The blit is
  // needed by Present.
  m_info.framebufferObjects = major >= 3 || SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object") == SDL_TRUE ||
                              SDL_GL_ExtensionSupported("GL_EXT_framebuffer_blit") == SDL_TRUE;
  m_info.npot = major >= 2 || SDL_GL_ExtensionSupported("GL_ARB_texture_non_power_of_two") == SDL_TRUE;
  // Usable means GL 2.1 or newer with framebuffer objects. This is what Direct3DCreate8 decides
  // on.
  bool usable = (major > 2 || (major == 2 && minor >= 1)) && m_info.framebufferObjects;
  SDL_GL_DeleteContext(ctx);
  SDL_DestroyWindow(window);
  // Restores the context that was current before, if there was one. Otherwise no context is left
  // current.
  if (prevContext) SDL_GL_MakeCurrent(prevWindow, prevContext);
  cache.done = true;
  cache.ok = usable;
  cache.info = m_info;
  return usable;
}

uint32_t IDirect3D8::GetAdapterCount() const {
  // Each SDL display is one adapter. A negative (error) count becomes 0.
  int n = SDL_GetNumVideoDisplays();
  return n > 0 ? static_cast<uint32_t>(n) : 0u;
}

// Driver and Description come from the probed GL vendor and renderer, the same for every adapter.
// Only DeviceName differs, taken from the SDL display name.
HRESULT IDirect3D8::GetAdapterIdentifier(uint32_t adapter, uint32_t, D3DADAPTER_IDENTIFIER8* id) const {
  if (!id || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
  *id = D3DADAPTER_IDENTIFIER8();
  CopyString(id->Driver, sizeof(id->Driver), m_info.vendor);
  CopyString(id->Description, sizeof(id->Description), m_info.renderer);
  CopyString(id->DeviceName, sizeof(id->DeviceName), SDL_GetDisplayName(static_cast<int>(adapter)));
  // Version: GL major/minor in the high part, the driver's own numbers (after the GL version) low.
  int v[4] = {0, 0, 0, 0};
  // Example: a version string "4.6 Build 27.20" gives v = {4, 6, 27, 20}. strchr finds the space,
  // and the loop skips to the first digit. High part is (4 << 16) | 6, low part is (27 << 16) |
  // 20. With no space, the low part stays 0.
  std::sscanf(m_info.version, "%d.%d", &v[0], &v[1]);
  const char* rest = std::strchr(m_info.version, ' ');
  while (rest && *rest && !(*rest >= '0' && *rest <= '9')) ++rest;
  if (rest) std::sscanf(rest, "%d.%d", &v[2], &v[3]);
  id->DriverVersionHighPart = (uint32_t(v[0]) << 16) | uint32_t(v[1] & 0xFFFF);
  id->DriverVersionLowPart = (uint32_t(v[2]) << 16) | uint32_t(v[3] & 0xFFFF);
  return D3D_OK;
}

// Lists the adapter's SDL modes, skipping ones that fail to read or have no size. An unknown
// refresh rate is reported as 60. If nothing is left, the desktop mode stands alone.
std::vector<D3DDISPLAYMODE> IDirect3D8::Modes(uint32_t adapter) const {
  std::vector<D3DDISPLAYMODE> modes;
  int n = SDL_GetNumDisplayModes(static_cast<int>(adapter));
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(static_cast<int>(adapter), i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
    D3DDISPLAYMODE d;
    d.Width = static_cast<uint32_t>(m.w);
    d.Height = static_cast<uint32_t>(m.h);
    d.RefreshRate = m.refresh_rate > 0 ? static_cast<uint32_t>(m.refresh_rate) : 60u;
    d.Format = FormatFromSdl(m.format);
    modes.push_back(d);
  }
  if (modes.empty()) {
    D3DDISPLAYMODE d;
    if (GetAdapterDisplayMode(adapter, &d) == D3D_OK) modes.push_back(d);
  }
  return modes;
}

uint32_t IDirect3D8::GetAdapterModeCount(uint32_t adapter) const {
  // Rebuilds the list on each call, as EnumAdapterModes does. Indexes stay consistent only while
  // SDL's mode list does not change between the two calls.
  return static_cast<uint32_t>(Modes(adapter).size());
}

HRESULT IDirect3D8::EnumAdapterModes(uint32_t adapter, uint32_t mode, D3DDISPLAYMODE* out) const {
  std::vector<D3DDISPLAYMODE> modes = Modes(adapter);
  if (!out || mode >= modes.size()) return D3DERR_INVALIDCALL;
  *out = modes[mode];
  return D3D_OK;
}

// Reports the desktop mode, not the mode of any window.
HRESULT IDirect3D8::GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* out) const {
  if (!out || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
  SDL_DisplayMode m;
  if (SDL_GetDesktopDisplayMode(static_cast<int>(adapter), &m) != 0 || m.w <= 0 || m.h <= 0)
    return D3DERR_NOTAVAILABLE;
  out->Width = static_cast<uint32_t>(m.w);
  out->Height = static_cast<uint32_t>(m.h);
  out->RefreshRate = m.refresh_rate > 0 ? static_cast<uint32_t>(m.refresh_rate) : 60u;
  out->Format = FormatFromSdl(m.format);
  return D3D_OK;
}

HRESULT IDirect3D8::CheckDeviceType(uint32_t adapter, D3DDEVTYPE, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                                    bool) const {
  // Accepts the same five 15-, 16- and 32-bit formats for both display and back buffer. Device
  // type and the windowed flag are not consulted.
  if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
  auto ok = [](D3DFORMAT f) {
    return f == D3DFMT_X8R8G8B8 || f == D3DFMT_A8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 ||
           f == D3DFMT_A1R5G5B5;
  };
  return ok(displayFormat) && ok(backBufferFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// A format must appear in d3dgl's format table. Compressed formats also need S3TC and cannot be
// render targets. Render targets need at least 16 bits per pixel.
HRESULT IDirect3D8::CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE, D3DFORMAT, uint32_t usage, D3DRESOURCETYPE,
                                      D3DFORMAT checkFormat) const {
  if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
  d3dgl::FormatInfo info;
  if (!d3dgl::GetFormatInfo(checkFormat, info)) return D3DERR_NOTAVAILABLE;
  if (info.compressed && (!m_info.s3tc || (usage & D3DUSAGE_RENDERTARGET))) return D3DERR_NOTAVAILABLE;
  if ((usage & D3DUSAGE_RENDERTARGET) && D3DFormatBits(checkFormat) < 16) return D3DERR_NOTAVAILABLE;
  return D3D_OK;
}

// Built from the probed GL info. POW2 flags appear only without non-power-of-two support. The
// aspect-ratio limit equals the width limit. Shader versions 2.0 are reported whenever a GLSL
// version string was read.
HRESULT IDirect3D8::GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS8* caps) const {
  if (!caps || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
  *caps = D3DCAPS8();
  caps->DeviceType = type;
  caps->AdapterOrdinal = adapter;
  caps->Caps2 = D3DCAPS2_CANMANAGERESOURCE | D3DCAPS2_DYNAMICTEXTURES;
  caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION;
  caps->TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_CUBEMAP |
                      D3DPTEXTURECAPS_MIPMAP;
  if (!m_info.npot) caps->TextureCaps |= D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_CUBEMAP_POW2;
  caps->TextureAddressCaps =
      D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP | D3DPTADDRESSCAPS_BORDER;
  // A negative or missing texture size is clamped to 0.
  caps->MaxTextureWidth = caps->MaxTextureHeight = static_cast<uint32_t>(std::max(0, m_info.maxTextureSize));
  caps->MaxTextureAspectRatio = caps->MaxTextureWidth;
  caps->MaxTextureBlendStages = D3DGL_TEXTURE_UNITS;
  caps->MaxSimultaneousTextures = D3DGL_TEXTURE_UNITS;
  bool glsl = m_info.glsl[0] != 0;
  caps->VertexShaderVersion = glsl ? D3DVS_VERSION(2, 0) : 0;
  caps->PixelShaderVersion = glsl ? D3DPS_VERSION(2, 0) : 0;
  return D3D_OK;
}

HRESULT IDirect3D8::CreateDevice(uint32_t adapter, D3DDEVTYPE type, SDL_Window* focusWindow, uint32_t behaviour,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device) {
  if (!device || !params) return D3DERR_INVALIDCALL;
  *device = nullptr;
  // The device window from the parameters wins over the focus window; without either, the call
  // fails.
  SDL_Window* window = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
  if (!window || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
  D3DCAPS8 caps;
  // Caps are captured once here and kept by the device; its own GetDeviceCaps returns this copy.
  GetDeviceCaps(adapter, type, &caps);
  auto* dev = new IDirect3DDevice8();
  HRESULT hr = dev->Init(window, type, behaviour, params, caps);
  // On any Init failure the partly built device is released, and its destructor frees the context
  // if one was made.
  if (D3DFailed(hr)) {
    dev->Release();
    return hr;
  }
  GetAdapterDisplayMode(adapter, &dev->m_mode);
  // The injected faults waiting in NextDeviceFaults go to this device, and the pending set is
  // cleared, so one configuration affects exactly one created device.
  dev->m_faults = IDirect3DDevice8::NextDeviceFaults();
  IDirect3DDevice8::NextDeviceFaults() = D3DDeviceFaults();
  *device = dev;
  return D3D_OK;
}

// ---- the device ------------------------------------------------------------------------------

IDirect3DDevice8::IDirect3DDevice8() : m_gl(new D3DGLState()) {
  Identity(m_world);
  Identity(m_view);
  Identity(m_projection);
  for (auto& m : m_textureMatrices) Identity(m);
}

// The device's context is made current first, because GL deletions act on the current context.
// Names still at 0 are skipped. The context is then detached and destroyed.
IDirect3DDevice8::~IDirect3DDevice8() {
  if (m_context) {
    MakeCurrent();
    auto& gl = GL();
    if (m_gl->backFbo) gl.DeleteFramebuffers(1, &m_gl->backFbo);
    if (m_gl->backColour) gl.DeleteRenderbuffers(1, &m_gl->backColour);
    if (m_gl->backDepth) gl.DeleteRenderbuffers(1, &m_gl->backDepth);
    if (m_gl->whiteTexture) glDeleteTextures(1, &m_gl->whiteTexture);
    if (m_gl->frameFence) gl.DeleteSync(m_gl->frameFence);
    gl.UseProgram(0);
    if (m_gl->rhwProgram) gl.DeleteProgram(m_gl->rhwProgram);
    if (m_gl->rhwTwoStageProgram) gl.DeleteProgram(m_gl->rhwTwoStageProgram);
    if (m_gl->xyzProgram) gl.DeleteProgram(m_gl->xyzProgram);
    SDL_GL_MakeCurrent(m_pWindow, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
  }
  delete m_gl;
}

D3DDeviceFaults& IDirect3DDevice8::NextDeviceFaults() {
  static D3DDeviceFaults faults;
  return faults;
}

// Switches only when another context is current, so the many calls made during a frame cost one
// comparison.
void IDirect3DDevice8::MakeCurrent() {
  if (m_context && SDL_GL_GetCurrentContext() != m_context)
    SDL_GL_MakeCurrent(m_pWindow, static_cast<SDL_GLContext>(m_context));
}

// Order matters: context, entry points, programs, GL defaults, then back buffer, window mode and
// states. Each later step relies on the context being current. An early return leaves cleanup to
// the destructor.
HRESULT IDirect3DDevice8::Init(SDL_Window* window, D3DDEVTYPE, uint32_t, D3DPRESENT_PARAMETERS* params,
                               const D3DCAPS8& caps) {
  m_pWindow = window;
  m_caps = caps;
  SDL_GLContext ctx = CreateContext(window);
  if (!ctx) return D3DERR_NOTAVAILABLE;
  m_context = ctx;
  SDL_GL_MakeCurrent(window, ctx);
  if (!GL().Load()) return D3DERR_NOTAVAILABLE;
  m_gl->rhwProgram = BuildProgram(kRhwShader);
  // Same source with TWO_STAGES defined after the version line, so the second texture coordinate
  // is also passed on.
  m_gl->rhwTwoStageProgram = BuildProgram(kRhwShader, "#define TWO_STAGES\n");
  m_gl->xyzProgram = BuildProgram(kXyzShader);
  if (!m_gl->rhwProgram || !m_gl->rhwTwoStageProgram || !m_gl->xyzProgram) return D3DERR_NOTAVAILABLE;
  // Uniform locations are cached per program. PrepareDraw sends the rhw target to whichever of the
  // two rhw programs is in use.
  m_gl->rhwTarget = GL().GetUniformLocation(m_gl->rhwProgram, "u_target");
  m_gl->rhwTwoStageTarget = GL().GetUniformLocation(m_gl->rhwTwoStageProgram, "u_target");
  m_gl->xyzMatrix = GL().GetUniformLocation(m_gl->xyzProgram, "u_wvp");
  m_gl->xyzFix = GL().GetUniformLocation(m_gl->xyzProgram, "u_fix");

  // Alignment 1 lets rows of any byte width be packed tightly, e.g. a 3-pixel row of 16-bit texels
  // is 6 bytes with no padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // A 1×1 white texture is bound for stages that have no 2D texture, so the combiners read white.
  glGenTextures(1, &m_gl->whiteTexture);
  glBindTexture(GL_TEXTURE_2D, m_gl->whiteTexture);
  const uint32_t white = 0xFFFFFFFFu;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glDisable(GL_DITHER);
  glDisable(GL_LIGHTING);
  // Scissoring stays on for the device's whole life. PrepareDraw sets it to the viewport, Clear to
  // each rectangle.
  glEnable(GL_SCISSOR_TEST);
  if (SDL_GL_ExtensionSupported("GL_ARB_depth_clamp")) glEnable(GL_DEPTH_CLAMP);
  // Binds the window framebuffer to read its depth, stencil and alpha sizes. WindowFitsBackBuffer
  // compares these with what the back buffer needs.
  GL().BindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetIntegerv(GL_DEPTH_BITS, &m_gl->windowDepth);
  glGetIntegerv(GL_STENCIL_BITS, &m_gl->windowStencil);
  glGetIntegerv(GL_ALPHA_BITS, &m_gl->windowAlpha);
  // Drains the GL error queue, so errors raised during setup do not surface at a later glGetError.
  while (glGetError() != GL_NO_ERROR) {
  }

  // Fills in defaults and writes the chosen values back to the caller's parameters. A zero width
  // or height becomes the drawable size inside CreateBackBuffer.
  m_params = *params;
  if (m_params.BackBufferFormat == D3DFMT_UNKNOWN) m_params.BackBufferFormat = D3DFMT_X8R8G8B8;
  if (m_params.BackBufferCount == 0) m_params.BackBufferCount = 1;
  if (!CreateBackBuffer()) return D3DERR_OUTOFVIDEOMEMORY;
  *params = m_params;
  ApplyWindowMode();
  ResetStates();
  return D3D_OK;
}

// Decides whether the back buffer is the window itself or an offscreen framebuffer, and points
// drawing at it. A zero requested size adopts the drawable size, at least 1×1.
bool IDirect3DDevice8::CreateBackBuffer() {
  DeleteBackFramebuffer();
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(m_pWindow, &dw, &dh);
  if (m_params.BackBufferWidth == 0 || m_params.BackBufferHeight == 0) {
    m_params.BackBufferWidth = static_cast<uint32_t>(std::max(dw, 1));
    m_params.BackBufferHeight = static_cast<uint32_t>(std::max(dh, 1));
  }
  m_gl->windowBack = WindowFitsBackBuffer(dw, dh);
  bool ok = m_gl->windowBack || CreateBackFramebuffer();
  m_gl->drawFbo = m_gl->windowBack ? 0 : m_gl->backFbo;
  // Only the window needs flipping. Its rows run bottom-up in GL, so drawing there uses the
  // upper-left clip origin, and viewport and scissor rows counted from the bottom.
  m_gl->flipY = m_gl->windowBack;
  m_gl->targetWidth = m_params.BackBufferWidth;
  m_gl->targetHeight = m_params.BackBufferHeight;
  return ok;
}

// Drawing straight into the window saves Present's full-screen copy; it needs the window's
// size and the buffers a back buffer of these parameters has (the stencil for movie masks).
bool IDirect3DDevice8::WindowFitsBackBuffer(int32_t drawableWidth, int32_t drawableHeight) const {
  // Compares in 64 bits. A plain int-to-uint32 comparison would turn a drawable size of -1 into
  // 4294967295 and could match a back-buffer size.
  if (int64_t(drawableWidth) != int64_t(m_params.BackBufferWidth) ||
      int64_t(drawableHeight) != int64_t(m_params.BackBufferHeight))
    return false;
  // Without ClipControl the window's rows cannot be put in Direct3D's top-down order, so an
  // offscreen buffer is used instead.
  if (!GL().ClipControl || m_gl->windowStencil < 8) return false;
  if (m_params.EnableAutoDepthStencil && m_gl->windowDepth < 16) return false;
  return m_params.BackBufferFormat != D3DFMT_A8R8G8B8 || m_gl->windowAlpha >= 8;
}

// The colour storage has alpha only for A8R8G8B8; every other format, 16-bit ones included, gets
// RGB8. A 24-bit depth buffer is added only with auto depth-stencil. Returns whether GL calls the
// framebuffer complete, and leaves it bound.
bool IDirect3DDevice8::CreateBackFramebuffer() {
  auto& gl = GL();
  GLsizei w = static_cast<GLsizei>(m_params.BackBufferWidth), h = static_cast<GLsizei>(m_params.BackBufferHeight);
  gl.GenRenderbuffers(1, &m_gl->backColour);
  gl.BindRenderbuffer(GL_RENDERBUFFER, m_gl->backColour);
  gl.RenderbufferStorage(GL_RENDERBUFFER, m_params.BackBufferFormat == D3DFMT_A8R8G8B8 ? GL_RGBA8 : GL_RGB8, w, h);
  gl.GenFramebuffers(1, &m_gl->backFbo);
  gl.BindFramebuffer(GL_FRAMEBUFFER, m_gl->backFbo);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_gl->backColour);
  if (m_params.EnableAutoDepthStencil) {
    gl.GenRenderbuffers(1, &m_gl->backDepth);
    gl.BindRenderbuffer(GL_RENDERBUFFER, m_gl->backDepth);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_gl->backDepth);
  }
  return gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void IDirect3DDevice8::DeleteBackFramebuffer() {
  auto& gl = GL();
  if (m_gl->backFbo) gl.DeleteFramebuffers(1, &m_gl->backFbo);
  if (m_gl->backColour) gl.DeleteRenderbuffers(1, &m_gl->backColour);
  if (m_gl->backDepth) gl.DeleteRenderbuffers(1, &m_gl->backDepth);
  // Zeroing the names lets this run again, or the destructor run, without deleting the same
  // objects twice.
  m_gl->backFbo = m_gl->backColour = m_gl->backDepth = 0;
}

// Full screen here means desktop full screen, with no display mode change. The window is first
// made to cover its display. A windowed device leaves any kind of full screen.
void IDirect3DDevice8::ApplyWindowMode() {
  uint32_t flags = SDL_GetWindowFlags(m_pWindow);
  if (!m_params.Windowed) {
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != SDL_WINDOW_FULLSCREEN_DESKTOP) {
      win::CoverDisplay(m_pWindow);
      SDL_SetWindowFullscreen(m_pWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
  } else if (flags & SDL_WINDOW_FULLSCREEN) {
    SDL_SetWindowFullscreen(m_pWindow, 0);
  }
  // A window as full screen presents at most once a refresh: the swap waits for the vertical
  // blank unless told to present at once.
  win::SetSwapWait(m_params.FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE);
}

// Restores Direct3D's default states; anything not set stays 0. Stage 0 modulates texture by
// diffuse colour and takes its alpha from the texture. Later stages start disabled. Transforms,
// viewport, vertex format and streams are cleared too.
void IDirect3DDevice8::ResetStates() {
  std::fill(std::begin(m_renderStates), std::end(m_renderStates), 0u);
  uint32_t* rs = m_renderStates;
  rs[D3DRS_ZENABLE] = m_params.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
  rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
  rs[D3DRS_SHADEMODE] = 2;  // Gouraud
  rs[D3DRS_ZWRITEENABLE] = 1;
  rs[D3DRS_LASTPIXEL] = 1;
  rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRS_CULLMODE] = D3DCULL_CCW;
  rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
  rs[D3DRS_CLIPPING] = 1;
  rs[D3DRS_LIGHTING] = 1;
  rs[D3DRS_COLORVERTEX] = 1;
  rs[D3DRS_COLORWRITEENABLE] = 0xF;
  rs[D3DRS_BLENDOP] = 1;
  for (uint32_t s = 0; s < D3DMAX_TEXTURE_STAGES; ++s) {
    uint32_t* ts = m_stageStates[s];
    std::fill(ts, ts + D3DTSS_COUNT, 0u);
    ts[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    ts[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    ts[D3DTSS_TEXCOORDINDEX] = s;
    ts[D3DTSS_ADDRESSU] = ts[D3DTSS_ADDRESSV] = ts[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
    ts[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
    ts[D3DTSS_MINFILTER] = D3DTEXF_POINT;
    ts[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
    ts[D3DTSS_MAXANISOTROPY] = 1;
    ts[D3DTSS_COLORARG0] = ts[D3DTSS_ALPHAARG0] = ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    m_textures[s] = nullptr;
  }
  Identity(m_world);
  Identity(m_view);
  Identity(m_projection);
  for (auto& m : m_textureMatrices) Identity(m);
  // The viewport covers the whole current target.
  m_viewport = D3DVIEWPORT8();
  m_viewport.Width = m_gl->targetWidth;
  m_viewport.Height = m_gl->targetHeight;
  m_fvf = 0;
  m_pStream = nullptr;
  m_pIndices = nullptr;
  m_streamStride = m_baseVertex = 0;
  InvalidateGLState();
}

// Forgets every cached GL value, so GL is brought back in line with the device's record. The
// caches get -1 and a zero rhw scale, values that never match a real viewport or a 2 / width
// scale.
void IDirect3DDevice8::InvalidateGLState() {
  MakeCurrent();
  GL().BindFramebuffer(GL_FRAMEBUFFER, m_gl->drawFbo);
  glDisable(GL_LIGHTING);
  glEnable(GL_SCISSOR_TEST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  m_gl->currentProgram = 0;
  GL().UseProgram(0);
  m_gl->stagesDirty = true;
  m_gl->matrixDirty = true;
  for (auto& v : m_gl->glViewport) v = -1;
  for (auto& v : m_gl->glScissor) v = -1;
  m_gl->rhwTargetSent[0] = m_gl->rhwTargetSent[1] = 0.0f;
  for (bool& k : m_gl->unitKnown) k = false;
  ApplyClipOrigin();
  ApplyRenderStates();
}

void IDirect3DDevice8::ApplyClipOrigin() {
  // An upper-left origin makes GL store the first row at the window's top, matching Direct3D.
  // Without ClipControl this does nothing, but WindowFitsBackBuffer never chooses the window then.
  if (GL().ClipControl) GL().ClipControl(m_gl->flipY ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
}

// Pushes every recorded render state that has a GL counterpart. Stages are marked dirty so the
// texture combiners, which read the texture factor, are rebuilt at the next draw.
void IDirect3DDevice8::ApplyRenderStates() {
  const uint32_t* rs = m_renderStates;
  if (rs[D3DRS_ZENABLE]) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
  glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  glDepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
  if (rs[D3DRS_ALPHATESTENABLE]) glEnable(GL_ALPHA_TEST); else glDisable(GL_ALPHA_TEST);
  // The reference's low byte is scaled to 0..1, e.g. 128 becomes about 0.502.
  glAlphaFunc(CompareFunc(rs[D3DRS_ALPHAFUNC]), static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
  if (rs[D3DRS_ALPHABLENDENABLE]) glEnable(GL_BLEND); else glDisable(GL_BLEND);
  glBlendFunc(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]));
  switch (rs[D3DRS_CULLMODE]) {
    case D3DCULL_NONE: glDisable(GL_CULL_FACE); break;
    // Clockwise culling culls GL's front faces, the mirror of the default case below.
    case D3DCULL_CW:
      glEnable(GL_CULL_FACE);
      glFrontFace(GL_CCW);
      glCullFace(GL_FRONT);
      break;
    default:
      // Clip space runs like Direct3D's rows (see kRhwShader), so screen-counter-clockwise is
      // GL's clockwise.
      glEnable(GL_CULL_FACE);
      glFrontFace(GL_CCW);
      glCullFace(GL_BACK);
      break;
  }
  switch (rs[D3DRS_FILLMODE]) {
    case D3DFILL_POINT: glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
    case D3DFILL_WIREFRAME: glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
    default: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
  }
  // Only value 1 selects flat shading; anything else, including the default 2, is smooth.
  glShadeModel(rs[D3DRS_SHADEMODE] == 1 ? GL_FLAT : GL_SMOOTH);
  ApplyColourWrites();
  m_gl->stagesDirty = true;
}

void IDirect3DDevice8::ApplyColourWrites() {
  const uint32_t mask = m_renderStates[D3DRS_COLORWRITEENABLE];
  // The mask's bits 1, 2, 4 and 8 enable red, green, blue and alpha writes.
  glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
}

HRESULT IDirect3DDevice8::TestCooperativeLevel() {
  // Injected faults: lostLevel is returned for lostLevelCount calls, then D3D_OK.
  if (m_faults.lostLevelCount > 0) {
    --m_faults.lostLevelCount;
    return m_faults.lostLevel;
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice8::Reset(D3DPRESENT_PARAMETERS* params) {
  if (!params) return D3DERR_INVALIDCALL;
  // Attempts are counted even when an injected failure rejects them.
  ++m_stats.resets;
  if (m_faults.resetFailures > 0) {
    --m_faults.resetFailures;
    return D3DERR_DEVICELOST;
  }
  // The scene is ended and the back buffer rebuilt for the new parameters. Every state then
  // returns to its default, so callers must set states again after a Reset.
  MakeCurrent();
  m_inScene = false;
  m_params = *params;
  if (m_params.BackBufferFormat == D3DFMT_UNKNOWN) m_params.BackBufferFormat = D3DFMT_X8R8G8B8;
  if (m_params.BackBufferCount == 0) m_params.BackBufferCount = 1;
  // A new device window is taken only when one is given; otherwise the current window stays.
  if (params->hDeviceWindow) m_pWindow = params->hDeviceWindow;
  if (!CreateBackBuffer()) return D3DERR_OUTOFVIDEOMEMORY;
  *params = m_params;
  ApplyWindowMode();
  ResetStates();
  return D3D_OK;
}

// Swaps and notes how long the swap took (whether it waits for the display is seen, not trusted).
static void SwapWindow(SDL_Window* window) {
  const auto start = std::chrono::steady_clock::now();
  SDL_GL_SwapWindow(window);
  win::NoteSwap(std::chrono::steady_clock::now() - start);
}

// A window-backed device simply swaps. Otherwise the offscreen buffer is blitted into the window,
// scaled and letterboxed, then swapped. Both paths then fence the frame and check whether the
// window now fits the back buffer.
HRESULT IDirect3DDevice8::Present() {
  ++m_stats.presents;
  if (m_faults.presentLost > 0) {
    --m_faults.presentLost;
    return D3DERR_DEVICELOST;
  }
  MakeCurrent();
  auto& gl = GL();
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(m_pWindow, &dw, &dh);
  if (m_gl->windowBack) {
    SwapWindow(m_pWindow);
  } else if (dw > 0 && dh > 0) {
    GLint bw = static_cast<GLint>(m_params.BackBufferWidth), bh = static_cast<GLint>(m_params.BackBufferHeight);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_gl->backFbo);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Scissoring is turned off so the clear and the blit cover the whole window. It is turned back
    // on after the swap.
    glDisable(GL_SCISSOR_TEST);
    // The picture keeps its aspect on a window of another shape: black bars fill the rest.
    const win::FitArea fit = win::FitKeepingAspect(bw, bh, dw, dh);
    if (fit.width != dw || fit.height != dh) {
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      // The colour mask is opened for the black bars, then restored from the render state.
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT);
      ApplyColourWrites();
    }
    // Stored top row first; the window's first row is the bottom one.
    const GLint top = dh - fit.y;
    gl.BlitFramebuffer(0, 0, bw, bh, fit.x, top, fit.x + fit.width, top - fit.height, GL_COLOR_BUFFER_BIT,
                       (bw == fit.width && bh == fit.height) ? GL_NEAREST : GL_LINEAR);
    SwapWindow(m_pWindow);
    glEnable(GL_SCISSOR_TEST);
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_gl->drawFbo);
  }
  FenceFrame();
  // The window changed size: the next frames go where they fit.
  const bool fits = WindowFitsBackBuffer(dw, dh);
  if (fits != m_gl->windowBack) {
    // Rebinds only when drawing was aimed at the back buffer. A render target set through
    // SetDrawFramebuffer stays bound.
    const bool drawingBack = m_gl->drawFbo == GetBackBufferFramebuffer();
    if (fits) {
      DeleteBackFramebuffer();
    } else if (!CreateBackFramebuffer()) {
      DeleteBackFramebuffer();
      gl.BindFramebuffer(GL_FRAMEBUFFER, m_gl->drawFbo);
      return D3D_OK;
    }
    m_gl->windowBack = fits;
    // The new target also sets flipY: only the window target is flipped.
    if (drawingBack) BindTarget(fits ? 0 : m_gl->backFbo, m_params.BackBufferWidth, m_params.BackBufferHeight, fits);
    else gl.BindFramebuffer(GL_FRAMEBUFFER, m_gl->drawFbo);
  }
  return D3D_OK;
}

// At most one frame in flight: the frame before this one is waited for, then this one is
// fenced and sent off. A swap that never blocks (an offscreen surface) would otherwise let the
// driver queue frames without bound.
void IDirect3DDevice8::FenceFrame() {
  auto& gl = GL();
  // Without sync objects, glFinish waits for all queued work, which leaves no frame in flight.
  if (!gl.FenceSync) {
    glFinish();
    return;
  }
  if (m_gl->frameFence) {
    // The wait is bounded by kFrameFenceTimeoutNs. After a timeout the old fence is still deleted
    // and the frame goes ahead.
    gl.ClientWaitSync(m_gl->frameFence, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameFenceTimeoutNs);
    gl.DeleteSync(m_gl->frameFence);
  }
  m_gl->frameFence = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // Sends this frame's commands and its fence without waiting for them.
  glFlush();
}

HRESULT IDirect3DDevice8::GetBackBuffer(uint32_t index, D3DBACKBUFFER_TYPE, IDirect3DSurface8** surface) {
  // index must be below BackBufferCount. Each call returns a new surface object describing the
  // back buffer, which the caller then owns.
  if (!surface || index >= m_params.BackBufferCount) return D3DERR_INVALIDCALL;
  // Injected failures return INVALIDCALL with a null surface for backBufferFailures calls.
  if (m_faults.backBufferFailures > 0) {
    --m_faults.backBufferFailures;
    *surface = nullptr;
    return D3DERR_INVALIDCALL;
  }
  *surface = new IDirect3DSurface8(this, IDirect3DSurface8::Kind::BackBuffer, m_params.BackBufferWidth,
                                   m_params.BackBufferHeight, m_params.BackBufferFormat);
  return D3D_OK;
}

// out must hold BackBufferHeight rows of pitch bytes: at least width × 4 bytes per row for 32-bit
// formats, width × 2 for 16-bit ones. Rows are read one at a time so each lands at its own pitch.
void IDirect3DDevice8::ReadBackBuffer(uint8_t* out, uint32_t pitch) {
  MakeCurrent();
  auto& gl = GL();
  uint32_t w = m_params.BackBufferWidth, h = m_params.BackBufferHeight;
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_gl->windowBack ? 0 : m_gl->backFbo);
  // GL's row of the back buffer's row y.
  auto glRow = [&](uint32_t y) { return static_cast<GLint>(m_gl->windowBack ? h - 1 - y : y); };
  D3DFORMAT fmt = m_params.BackBufferFormat;
  if (D3DFormatBits(fmt) == 32) {
    for (uint32_t y = 0; y < h; ++y)
      glReadPixels(0, glRow(y), static_cast<GLsizei>(w), 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                   out + size_t(y) * pitch);
  } else {
    std::vector<uint32_t> row(w);
    for (uint32_t y = 0; y < h; ++y) {
      glReadPixels(0, glRow(y), static_cast<GLsizei>(w), 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                   row.data());
      auto* dst = reinterpret_cast<uint16_t*>(out + size_t(y) * pitch);
      for (uint32_t x = 0; x < w; ++x) {
        uint32_t p = row[x];
        // Example: r 255, g 128, b 64 packs to R5G6B5 as (31 << 11) | (32 << 5) | 8. Any other
        // 16-bit format gets 5 bits per channel with the top bit set.
        uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        dst[x] = fmt == D3DFMT_R5G6B5 ? uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
                                      : uint16_t(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
      }
    }
  }
  // Binding GL_FRAMEBUFFER resets both read and draw bindings to the current target.
  gl.BindFramebuffer(GL_FRAMEBUFFER, m_gl->drawFbo);
}

HRESULT IDirect3DDevice8::GetDeviceCaps(D3DCAPS8* caps) const {
  if (!caps) return D3DERR_INVALIDCALL;
  *caps = m_caps;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::GetDisplayMode(D3DDISPLAYMODE* mode) const {
  if (!mode) return D3DERR_INVALIDCALL;
  *mode = m_mode;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                        D3DFORMAT fmt, D3DPOOL pool, IDirect3DTexture8** texture) {
  // Zero sizes, formats missing from the format table, and sizes above the probed limit are
  // rejected before anything is made.
  if (!texture || width == 0 || height == 0) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  d3dgl::FormatInfo info;
  if (!d3dgl::GetFormatInfo(fmt, info)) return D3DERR_INVALIDCALL;
  if (width > m_caps.MaxTextureWidth || height > m_caps.MaxTextureHeight) return D3DERR_INVALIDCALL;
  MakeCurrent();
  // Storage is made with the device's context current. A failure releases the object and reports
  // out of video memory.
  auto* t = new IDirect3DTexture8(this, D3DRTYPE_TEXTURE, width, height, levels, usage, fmt, pool);
  if (!t->CreateStorage()) {
    t->Release();
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  *texture = t;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, D3DFORMAT fmt,
                                            D3DPOOL pool, IDirect3DCubeTexture8** texture) {
  // Cube edges are limited by the same maximum texture width.
  if (!texture || edge == 0 || edge > m_caps.MaxTextureWidth) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  d3dgl::FormatInfo info;
  if (!d3dgl::GetFormatInfo(fmt, info)) return D3DERR_INVALIDCALL;
  MakeCurrent();
  auto* t = new IDirect3DCubeTexture8(this, D3DRTYPE_CUBETEXTURE, edge, edge, levels, usage, fmt, pool);
  if (!t->CreateStorage()) {
    t->Release();
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  *texture = t;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                             IDirect3DVertexBuffer8** buffer) {
  // Only the output pointer and a zero length are checked; the buffer object is made with the
  // device's context current.
  if (!buffer || length == 0) return D3DERR_INVALIDCALL;
  MakeCurrent();
  *buffer = new IDirect3DVertexBuffer8(this, length, usage, fvf, pool);
  return D3D_OK;
}

HRESULT IDirect3DDevice8::CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT fmt, D3DPOOL pool,
                                            IDirect3DIndexBuffer8** buffer) {
  if (!buffer || length == 0 || (fmt != D3DFMT_INDEX16 && fmt != D3DFMT_INDEX32)) return D3DERR_INVALIDCALL;
  // Injected failures: out-of-memory is returned for indexBufferFailures calls.
  if (m_faults.indexBufferFailures > 0) {
    --m_faults.indexBufferFailures;
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  MakeCurrent();
  *buffer = new IDirect3DIndexBuffer8(this, length, usage, fmt, pool);
  return D3D_OK;
}

HRESULT IDirect3DDevice8::CreateImageSurface(uint32_t width, uint32_t height, D3DFORMAT fmt,
                                             IDirect3DSurface8** surface) {
  if (!surface || width == 0 || height == 0 || D3DFormatBits(fmt) == 0) return D3DERR_INVALIDCALL;
  auto* s = new IDirect3DSurface8(this, IDirect3DSurface8::Kind::Image, width, height, fmt);
  // Image surfaces keep their pixels in memory, zero-filled, sized by the format's pitch and row
  // helpers.
  s->m_bits.assign(size_t(D3DFormatPitch(fmt, width)) * D3DFormatRows(fmt, height), 0);
  *surface = s;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::BeginScene() {
  // Injected failures are used up before the nesting check. A second BeginScene without EndScene
  // is rejected.
  if (m_faults.beginSceneFailures > 0) {
    --m_faults.beginSceneFailures;
    return D3DERR_INVALIDCALL;
  }
  if (m_inScene) return D3DERR_INVALIDCALL;
  MakeCurrent();
  m_inScene = true;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::EndScene() {
  // Only the flag changes. The draw calls do not check it.
  if (!m_inScene) return D3DERR_INVALIDCALL;
  m_inScene = false;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t colour, float z,
                                uint32_t stencil) {
  MakeCurrent();
  GLbitfield bits = 0;
  if (flags & D3DCLEAR_TARGET) {
    // The colour is unpacked from ARGB. Example: alpha 128, red 255, others 0 gives (1, 0, 0,
    // 0.502). The colour mask is forced open so the clear writes every channel.
    bits |= GL_COLOR_BUFFER_BIT;
    glClearColor(float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                 float(colour & 0xFF) / 255.0f, float(colour >> 24) / 255.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }
  // Depth is cleared only where a depth buffer exists: the offscreen depth renderbuffer, or the
  // window when it is the back buffer.
  if ((flags & D3DCLEAR_ZBUFFER) && (m_gl->backDepth || m_gl->windowBack)) {
    bits |= GL_DEPTH_BUFFER_BIT;
    glClearDepth(z);
    glDepthMask(GL_TRUE);
  }
  if (flags & D3DCLEAR_STENCIL) {  // a target without a stencil buffer ignores it
    bits |= GL_STENCIL_BUFFER_BIT;
    glClearStencil(GLint(stencil & 0xFF));
    glStencilMask(0xFF);
  }
  // Each rectangle is clipped to the viewport and drawn through the scissor. Example: on a flipped
  // target 600 high, a rectangle from y 0 to 100 becomes a scissor starting at GL row 500.
  if (bits) {
    int32_t vx1 = int32_t(m_viewport.X), vy1 = int32_t(m_viewport.Y);
    int32_t vx2 = vx1 + int32_t(m_viewport.Width), vy2 = vy1 + int32_t(m_viewport.Height);
    auto clearRect = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
      x1 = std::max(x1, vx1);
      y1 = std::max(y1, vy1);
      x2 = std::min(x2, vx2);
      y2 = std::min(y2, vy2);
      if (x2 <= x1 || y2 <= y1) return;
      glScissor(x1, m_gl->flipY ? int32_t(m_gl->targetHeight) - y2 : y1, x2 - x1, y2 - y1);
      glClear(bits);
    };
    if (count == 0 || !rects)
      clearRect(vx1, vy1, vx2, vy2);
    else
      for (uint32_t i = 0; i < count; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    // Clear moved the scissor, so the cache is invalidated and the next draw sets it again. Masks
    // return to their render-state values.
    for (auto& v : m_gl->glScissor) v = -1;
    ApplyColourWrites();
    glDepthMask(m_renderStates[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  if (!matrix) return D3DERR_INVALIDCALL;
  switch (state) {
    case D3DTS_WORLD: m_world = *matrix; break;
    case D3DTS_VIEW: m_view = *matrix; break;
    case D3DTS_PROJECTION: m_projection = *matrix; break;
    default:
      if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) {
        m_textureMatrices[state - D3DTS_TEXTURE0] = *matrix;
        break;
      }
      return D3DERR_INVALIDCALL;
  }
  // Marks the combined matrix for re-upload at the next untransformed draw. Texture matrices are
  // stored but not used by either shader.
  m_gl->matrixDirty = true;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) const {
  if (!matrix) return D3DERR_INVALIDCALL;
  switch (state) {
    case D3DTS_WORLD: *matrix = m_world; return D3D_OK;
    case D3DTS_VIEW: *matrix = m_view; return D3D_OK;
    case D3DTS_PROJECTION: *matrix = m_projection; return D3D_OK;
    default:
      if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) {
        *matrix = m_textureMatrices[state - D3DTS_TEXTURE0];
        return D3D_OK;
      }
      return D3DERR_INVALIDCALL;
  }
}

HRESULT IDirect3DDevice8::SetViewport(const D3DVIEWPORT8* viewport) {
  if (!viewport) return D3DERR_INVALIDCALL;
  // The viewport must lie inside the current render target; otherwise the call fails and the old
  // viewport stays.
  if (viewport->X + viewport->Width > m_gl->targetWidth || viewport->Y + viewport->Height > m_gl->targetHeight)
    return D3DERR_INVALIDCALL;
  m_viewport = *viewport;
  m_gl->matrixDirty = true;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::GetViewport(D3DVIEWPORT8* viewport) const {
  if (!viewport) return D3DERR_INVALIDCALL;
  *viewport = m_viewport;
  return D3D_OK;
}

// Every state is stored. States with a GL counterpart are mirrored into GL at once, which needs
// the device's context current.
HRESULT IDirect3DDevice8::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
  if (state >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
  ++m_stats.renderStateCalls;
  m_renderStates[state] = value;
  MakeCurrent();
  const uint32_t* rs = m_renderStates;
  switch (state) {
    case D3DRS_ZENABLE:
      if (value) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
      break;
    case D3DRS_ZWRITEENABLE: glDepthMask(value ? GL_TRUE : GL_FALSE); break;
    case D3DRS_ZFUNC: glDepthFunc(CompareFunc(value)); break;
    case D3DRS_ALPHATESTENABLE:
      if (value) glEnable(GL_ALPHA_TEST); else glDisable(GL_ALPHA_TEST);
      break;
    case D3DRS_ALPHAREF:
    // Reference and function are sent together because glAlphaFunc takes both at once.
    case D3DRS_ALPHAFUNC:
      glAlphaFunc(CompareFunc(rs[D3DRS_ALPHAFUNC]), static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
      break;
    case D3DRS_ALPHABLENDENABLE:
      if (value) glEnable(GL_BLEND); else glDisable(GL_BLEND);
      break;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND: glBlendFunc(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND])); break;
    case D3DRS_CULLMODE:
    case D3DRS_FILLMODE:
    case D3DRS_SHADEMODE:
    // These states go through the full ApplyRenderStates, which also reapplies the colour mask.
    case D3DRS_COLORWRITEENABLE: ApplyRenderStates(); break;
    // The texture factor is the combiners' constant colour. It is applied by ApplyStages at the
    // next draw.
    case D3DRS_TEXTUREFACTOR: m_gl->stagesDirty = true; break;
    default: break;  // kept for GetRenderState; no GL counterpart the engine relies on
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice8::GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) const {
  if (!value || state >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
  *value = m_renderStates[state];
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetTexture(uint32_t stage, IDirect3DBaseTexture8* texture) {
  if (stage >= D3DMAX_TEXTURE_STAGES) return D3DERR_INVALIDCALL;
  // Only recorded here. The texture is bound to its unit by ApplyStages during the next draw.
  m_textures[stage] = texture;
  m_gl->stagesDirty = true;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::GetTexture(uint32_t stage, IDirect3DBaseTexture8** texture) const {
  if (!texture || stage >= D3DMAX_TEXTURE_STAGES) return D3DERR_INVALIDCALL;
  *texture = m_textures[stage];
  // The texture returned gains a reference, which the caller must release.
  if (*texture) (*texture)->AddRef();
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
  if (stage >= D3DMAX_TEXTURE_STAGES || type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
  ++m_stats.stageStateCalls;
  m_stageStates[stage][type] = value;
  m_gl->stagesDirty = true;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t* value) const {
  if (!value || stage >= D3DMAX_TEXTURE_STAGES || type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
  *value = m_stageStates[stage][type];
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetVertexShader(uint32_t fvf) {
  // Only fixed-function vertex formats with XYZ or XYZRHW positions are accepted; PrepareDraw
  // reads this value to lay out attributes.
  uint32_t pos = fvf & D3DFVF_POSITION_MASK;
  if (pos != D3DFVF_XYZ && pos != D3DFVF_XYZRHW) return D3DERR_INVALIDCALL;
  m_fvf = fvf;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::GetVertexShader(uint32_t* fvf) const {
  if (!fvf) return D3DERR_INVALIDCALL;
  *fvf = m_fvf;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetStreamSource(uint32_t stream, IDirect3DVertexBuffer8* buffer, uint32_t stride) {
  // Only stream 0 exists. A stride of 0 is later replaced by the size derived from the vertex
  // format.
  if (stream != 0) return D3DERR_INVALIDCALL;
  m_pStream = buffer;
  m_streamStride = stride;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetIndices(IDirect3DIndexBuffer8* buffer, uint32_t baseVertex) {
  m_pIndices = buffer;
  // The base vertex is applied in DrawIndexedPrimitive by shifting the attribute offsets.
  m_baseVertex = baseVertex;
  return D3D_OK;
}

// A name of 0 means the device's back buffer, wherever it lives; its size comes from the
// parameters. Any other name is drawn unflipped at the given size. The viewport resets to the
// whole target.
void IDirect3DDevice8::SetDrawFramebuffer(uint32_t glFramebuffer, uint32_t width, uint32_t height) {
  MakeCurrent();
  bool window = false;
  if (glFramebuffer == 0) {
    window = m_gl->windowBack;
    glFramebuffer = window ? 0 : m_gl->backFbo;
    width = m_params.BackBufferWidth;
    height = m_params.BackBufferHeight;
  }
  BindTarget(glFramebuffer, width, height, window);
  m_viewport = D3DVIEWPORT8();
  m_viewport.Width = width;
  m_viewport.Height = height;
}

// Viewport and scissor caches are invalidated for the new target, and the clip origin changes only
// when flipping does.
void IDirect3DDevice8::BindTarget(uint32_t glFramebuffer, uint32_t width, uint32_t height, bool flipY) {
  m_gl->drawFbo = glFramebuffer;
  m_gl->targetWidth = width;
  m_gl->targetHeight = height;
  GL().BindFramebuffer(GL_FRAMEBUFFER, glFramebuffer);
  m_gl->matrixDirty = true;
  for (auto& v : m_gl->glViewport) v = -1;
  for (auto& v : m_gl->glScissor) v = -1;
  if (m_gl->flipY != flipY) {
    m_gl->flipY = flipY;
    ApplyClipOrigin();
  }
}

uint32_t IDirect3DDevice8::GetBackBufferFramebuffer() const { return m_gl->windowBack ? 0u : m_gl->backFbo; }

bool IDirect3DDevice8::BackBufferIsWindow() const { return m_gl->windowBack; }

// Maps Direct3D stages one-to-one onto GL texture units. The first disabled stage turns off its
// unit and every later one, as Direct3D stops at the first disabled stage. A per-unit key lets
// unchanged combiners be skipped.
void IDirect3DDevice8::ApplyStages() {
  auto& gl = GL();
  bool disabled = false;
  for (uint32_t unit = 0; unit < D3DGL_TEXTURE_UNITS; ++unit) {
    const uint32_t* ts = m_stageStates[unit];
    // A colour operation of 0 also counts as disabled. Once set, disabled stays true for the
    // remaining units.
    if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE || ts[D3DTSS_COLOROP] == 0) disabled = true;
    gl.ActiveTexture(GL_TEXTURE0 + unit);
    // The key holds the enable flag, the colour and alpha operations with their arguments, and the
    // texture factor. Any change rebuilds the combiner.
    uint32_t key[8] = {disabled ? 0u : 1u,         ts[D3DTSS_COLOROP],   ts[D3DTSS_COLORARG1],
                       ts[D3DTSS_COLORARG2],       ts[D3DTSS_ALPHAOP],   ts[D3DTSS_ALPHAARG1],
                       ts[D3DTSS_ALPHAARG2],       m_renderStates[D3DRS_TEXTUREFACTOR]};
    if (disabled) {
      // unitKey[0] of 0 marks the unit as disabled, so a later enabled key never matches it.
      if (!m_gl->unitKnown[unit] || m_gl->unitKey[unit][0] != 0) {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_CUBE_MAP);
        m_gl->unitKey[unit][0] = 0;
        m_gl->unitKnown[unit] = true;
      }
      continue;
    }
    IDirect3DBaseTexture8* tex = m_textures[unit];
    // Only 2D textures are bound; a cube texture, like no texture, falls to the white texture
    // below.
    if (tex && tex->GetGLTarget() == GL_TEXTURE_2D) {
      glBindTexture(GL_TEXTURE_2D, tex->GetGLTexture());
      // Direct3D keeps filters and addressing per stage; GL per texture object.
      uint32_t want[5] = {ts[D3DTSS_MAGFILTER], ts[D3DTSS_MINFILTER], tex->GetLevelCount() > 1 ? ts[D3DTSS_MIPFILTER] : 0u,
                          ts[D3DTSS_ADDRESSU], ts[D3DTSS_ADDRESSV]};
      if (std::memcmp(want, tex->m_sampler, sizeof(want)) != 0) {
        auto address = [](uint32_t a) -> GLint {
          switch (a) {
            case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
            case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
            case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
            default: return GL_REPEAT;
          }
        };
        // LINEAR and any higher filter become linear. Example: min LINEAR with mip POINT gives
        // GL_LINEAR_MIPMAP_NEAREST; mip NONE keeps GL_LINEAR.
        bool magLinear = want[0] >= D3DTEXF_LINEAR, minLinear = want[1] >= D3DTEXF_LINEAR;
        GLint minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
        if (want[2] == D3DTEXF_POINT) minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        if (want[2] >= D3DTEXF_LINEAR) minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, address(want[3]));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, address(want[4]));
        std::memcpy(tex->m_sampler, want, sizeof(want));
      }
    } else {
      // No texture reads as white, as Direct3D's fixed pipeline does.
      glBindTexture(GL_TEXTURE_2D, m_gl->whiteTexture);
    }
    // The texture binding above happens every draw. The combiner is rebuilt only when the key
    // changed or the unit was never set up.
    if (!m_gl->unitKnown[unit] || std::memcmp(key, m_gl->unitKey[unit], sizeof(key)) != 0) {
      glDisable(GL_TEXTURE_CUBE_MAP);
      glEnable(GL_TEXTURE_2D);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      uint32_t f = m_renderStates[D3DRS_TEXTUREFACTOR];
      // The factor is unpacked from ARGB into GL's RGBA order.
      const GLfloat factor[4] = {float((f >> 16) & 0xFF) / 255.0f, float((f >> 8) & 0xFF) / 255.0f,
                                 float(f & 0xFF) / 255.0f, float(f >> 24) / 255.0f};
      glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
      SetCombiner(false, ts[D3DTSS_COLOROP], ts[D3DTSS_COLORARG1], ts[D3DTSS_COLORARG2]);
      SetCombiner(true, ts[D3DTSS_ALPHAOP], ts[D3DTSS_ALPHAARG1], ts[D3DTSS_ALPHAARG2]);
      std::memcpy(m_gl->unitKey[unit], key, sizeof(key));
      m_gl->unitKnown[unit] = true;
    }
  }
  // Unit 0 is left active, which the rest of the device assumes.
  gl.ActiveTexture(GL_TEXTURE0);
  m_gl->stagesDirty = false;
}

// From the vertex format, computes attribute offsets, picks the program, sends viewport, scissor
// and uniforms, points the client arrays and applies dirty stages. base is a client address for
// the UP draws, or a byte offset into the bound buffer.
bool IDirect3DDevice8::PrepareDraw(uint32_t fvf, uintptr_t base, uint32_t stride) {
  auto& gl = GL();
  uint32_t pos = fvf & D3DFVF_POSITION_MASK;
  if (pos != D3DFVF_XYZ && pos != D3DFVF_XYZRHW) return false;
  bool rhw = pos == D3DFVF_XYZRHW;
  // Example: XYZRHW | DIFFUSE | TEX1 puts the position at 0 (16 bytes), diffuse at 16 and texture
  // set 0 at 20, with a stride of 28.
  uint32_t offset = rhw ? 16 : 12;
  if (fvf & D3DFVF_NORMAL) offset += 12;
  if (fvf & D3DFVF_PSIZE) offset += 4;
  int32_t diffuse = -1;
  if (fvf & D3DFVF_DIFFUSE) {
    diffuse = static_cast<int32_t>(offset);
    offset += 4;
  }
  if (fvf & D3DFVF_SPECULAR) offset += 4;
  // Each texture set is read as two floats, 8 bytes.
  uint32_t sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  // A zero stride is replaced by the size the format implies.
  if (stride == 0) stride = D3DFVFSize(fvf);

  // Program, viewport and scissor. Pre-transformed vertices pass the second stage's
  // coordinates on only while that stage runs (one output less for the common one-stage draw).
  const uint32_t op1 = m_stageStates[1][D3DTSS_COLOROP];
  // Stage 1 is off when its colour operation is DISABLE or 0, the same test ApplyStages uses.
  const bool twoStages = op1 != D3DTOP_DISABLE && op1 != 0;
  GLuint program = !rhw ? m_gl->xyzProgram : twoStages ? m_gl->rhwTwoStageProgram : m_gl->rhwProgram;
  if (m_gl->currentProgram != program) {
    gl.UseProgram(program);
    m_gl->currentProgram = program;
    m_gl->matrixDirty = true;
    m_gl->rhwTargetSent[0] = m_gl->rhwTargetSent[1] = 0.0f;  // uniforms are each program's own
  }
  GLint vp[4];
  // Pre-transformed positions are pixels, so the viewport is the whole target. The shader scales
  // by u_target = 2 / size. Example: width 800 gives 0.0025, and pixel x 0 lands at (0 + 0.5) ×
  // 0.0025 − 1 = −0.99875.
  if (rhw) {
    vp[0] = 0;
    vp[1] = 0;
    vp[2] = static_cast<GLint>(m_gl->targetWidth);
    vp[3] = static_cast<GLint>(m_gl->targetHeight);
    float sx = 2.0f / float(m_gl->targetWidth), sy = 2.0f / float(m_gl->targetHeight);
    // The target uniform is resent only when the target's size changed or the program switched.
    if (sx != m_gl->rhwTargetSent[0] || sy != m_gl->rhwTargetSent[1]) {
      gl.Uniform4f(twoStages ? m_gl->rhwTwoStageTarget : m_gl->rhwTarget, sx, sy, 0.0f, 0.0f);
      m_gl->rhwTargetSent[0] = sx;
      m_gl->rhwTargetSent[1] = sy;
    }
  } else {
    vp[0] = static_cast<GLint>(m_viewport.X);
    vp[1] = static_cast<GLint>(m_viewport.Y);
    vp[2] = static_cast<GLint>(m_viewport.Width);
    vp[3] = static_cast<GLint>(m_viewport.Height);
    // The product is recomputed only after a matrix, viewport or program change.
    if (m_gl->matrixDirty) {
      D3DMATRIX wvp;
      Multiply(m_world, m_view, wvp);
      Multiply(wvp, m_projection, wvp);
      gl.UniformMatrix4fv(m_gl->xyzMatrix, 1, GL_FALSE, &wvp.m[0][0]);
      // In normalised coordinates one pixel spans 2 / width, so 1 / width is half a pixel.
      // Example: width 800 moves positions by 1/800, lining Direct3D's whole-number pixel centres
      // up with GL's.
      gl.Uniform4f(m_gl->xyzFix, 1.0f / float(std::max(1u, m_viewport.Width)),
                   1.0f / float(std::max(1u, m_viewport.Height)), 0.0f, 0.0f);
    }
  }
  // The flag is cleared only after an untransformed draw. A pre-transformed draw leaves it set for
  // the next untransformed one.
  m_gl->matrixDirty = !rhw ? false : m_gl->matrixDirty;
  GLint sc[4] = {static_cast<GLint>(m_viewport.X), static_cast<GLint>(m_viewport.Y),
                 static_cast<GLint>(m_viewport.Width), static_cast<GLint>(m_viewport.Height)};
  // On a flipped target, rows are counted from the bottom. Example: target 600 high, viewport Y
  // 100 and height 200 gives GL y 300.
  if (m_gl->flipY) {
    vp[1] = static_cast<GLint>(m_gl->targetHeight) - vp[1] - vp[3];
    sc[1] = static_cast<GLint>(m_gl->targetHeight) - sc[1] - sc[3];
  }
  // Viewport and scissor go to GL only when they differ from the cached values.
  if (std::memcmp(vp, m_gl->glViewport, sizeof(vp)) != 0) {
    glViewport(vp[0], vp[1], vp[2], vp[3]);
    std::memcpy(m_gl->glViewport, vp, sizeof(vp));
  }
  if (std::memcmp(sc, m_gl->glScissor, sizeof(sc)) != 0) {
    glScissor(sc[0], sc[1], sc[2], sc[3]);
    std::memcpy(m_gl->glScissor, sc, sizeof(sc));
  }

  // Attribute arrays (base is a buffer offset when a buffer is bound).
  glEnableClientState(GL_VERTEX_ARRAY);
  // Pre-transformed vertices pass four floats, so w carries the rhw the shader reads.
  glVertexPointer(rhw ? 4 : 3, GL_FLOAT, static_cast<GLsizei>(stride), AttribAddress(base, 0));
  if (diffuse >= 0) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, static_cast<GLsizei>(stride), AttribAddress(base, uint32_t(diffuse)));
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
    // Without vertex colours, the constant colour is white.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  }
  for (uint32_t unit = 0; unit < D3DGL_TEXTURE_UNITS; ++unit) {
    gl.ClientActiveTexture(GL_TEXTURE0 + unit);
    // The low 16 bits of TEXCOORDINDEX pick the set. A unit whose set lies beyond the vertex's set
    // count gets no coordinate array.
    uint32_t set = m_stageStates[unit][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
    if (set < sets) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, static_cast<GLsizei>(stride), AttribAddress(base, offset + set * 8));
    } else {
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
  }
  gl.ClientActiveTexture(GL_TEXTURE0);
  if (m_gl->stagesDirty) ApplyStages();
  return true;
}

HRESULT IDirect3DDevice8::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount) {
  // Draws need a stream set and at least one primitive.
  if (!m_pStream || primitiveCount == 0) return D3DERR_INVALIDCALL;
  MakeCurrent();
  uint32_t count = VertexCount(type, primitiveCount);
  uint32_t stride = m_streamStride ? m_streamStride : D3DFVFSize(m_fvf);
  // The product is taken in 64 bits. Example: starting at vertex 0, 100 vertices at stride 28 need
  // 2800 bytes of buffer.
  if (uint64_t(startVertex + count) * stride > m_pStream->m_desc.Size) return D3DERR_INVALIDCALL;
  GL().BindBuffer(GL_ARRAY_BUFFER, m_pStream->m_buffer.name);
  if (!PrepareDraw(m_fvf, 0, stride)) return D3DERR_INVALIDCALL;
  glDrawArrays(PrimitiveMode(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(count));
  ++m_stats.drawCalls;
  m_stats.primitives += primitiveCount;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t numVertices,
                                               uint32_t startIndex, uint32_t primitiveCount) {
  if (!m_pStream || !m_pIndices || primitiveCount == 0) return D3DERR_INVALIDCALL;
  MakeCurrent();
  uint32_t count = VertexCount(type, primitiveCount);
  bool wide = m_pIndices->m_desc.Format == D3DFMT_INDEX32;
  uint32_t indexSize = wide ? 4 : 2;
  // Index range check: e.g. 30 sixteen-bit indices from index 0 need 60 bytes.
  if (uint64_t(startIndex + count) * indexSize > m_pIndices->m_desc.Size) return D3DERR_INVALIDCALL;
  uint32_t stride = m_streamStride ? m_streamStride : D3DFVFSize(m_fvf);
  GL().BindBuffer(GL_ARRAY_BUFFER, m_pStream->m_buffer.name);
  GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pIndices->m_buffer.name);
  // GL 2.1 has no base vertex: the attribute offsets carry it.
  if (!PrepareDraw(m_fvf, uintptr_t(m_baseVertex) * stride, stride)) return D3DERR_INVALIDCALL;
  // With an element buffer bound, the pointer is a byte offset into it.
  const void* first = AttribAddress(0, startIndex * indexSize);
  // The range ends at minIndex + numVertices − 1; a count of 0 is treated as 1.
  GL().DrawRangeElements(PrimitiveMode(type), minIndex, minIndex + std::max(numVertices, 1u) - 1,
                         static_cast<GLsizei>(count), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, first);
  ++m_stats.drawCalls;
  m_stats.primitives += primitiveCount;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                                          uint32_t stride) {
  if (!vertices || primitiveCount == 0) return D3DERR_INVALIDCALL;
  MakeCurrent();
  m_pStream = nullptr;  // as Direct3D: the user-pointer draw unsets stream 0
  GL().BindBuffer(GL_ARRAY_BUFFER, 0);
  if (!PrepareDraw(m_fvf, reinterpret_cast<uintptr_t>(vertices), stride)) return D3DERR_INVALIDCALL;
  glDrawArrays(PrimitiveMode(type), 0, static_cast<GLsizei>(VertexCount(type, primitiveCount)));
  ++m_stats.drawCalls;
  m_stats.primitives += primitiveCount;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t numVertices,
                                                 uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                                 const void* vertices, uint32_t stride) {
  if (!vertices || !indices || primitiveCount == 0) return D3DERR_INVALIDCALL;
  if (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
  MakeCurrent();
  // Both stream and indices are unset, and both buffer bindings cleared, so the pointers are read
  // as client addresses.
  m_pStream = nullptr;
  m_pIndices = nullptr;
  GL().BindBuffer(GL_ARRAY_BUFFER, 0);
  GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  if (!PrepareDraw(m_fvf, reinterpret_cast<uintptr_t>(vertices), stride)) return D3DERR_INVALIDCALL;
  GL().DrawRangeElements(PrimitiveMode(type), minIndex, minIndex + std::max(numVertices, 1u) - 1,
                         static_cast<GLsizei>(VertexCount(type, primitiveCount)),
                         indexFormat == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, indices);
  ++m_stats.drawCalls;
  m_stats.primitives += primitiveCount;
  return D3D_OK;
}
