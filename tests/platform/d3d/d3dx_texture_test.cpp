// Picture files become textures on a real (offscreen) device.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d/d3d8.h"
#include "platform/d3d/d3dx_image.h"
#include "support/picture_files.h"

namespace {

// Each test gets its own hidden 64 x 64 window and a windowed device on it, made in SetUp and
// released in TearDown.
class D3DXTexture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("t", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    // A failed ASSERT leaves SetUp early, so TearDown checks every pointer before releasing it.
    d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.hDeviceWindow = window;
    pp.Windowed = true;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device), D3D_OK);
  }
  // Releases in the reverse order of creation: device, Direct3D object, window.
  void TearDown() override {
    if (device) device->Release();
    if (d3d) d3d->Release();
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Loads one picture as a single-level managed texture with point filtering; D3DX_DEFAULT takes
  // the size from the file, while a given side asks for a square texture. After a failed call the
  // result may be null, and the EXPECT records the error.
  IDirect3DTexture8* Load(const std::string& file, D3DXIMAGE_INFO* info, uint32_t side = D3DX_DEFAULT) {
    IDirect3DTexture8* tex = nullptr;
    HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(device, file.data(), uint32_t(file.size()), side, side, 1, 0,
                                                     D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_POINT,
                                                     D3DX_FILTER_NONE, 0, info, nullptr, &tex);
    EXPECT_EQ(hr, D3D_OK);
    return tex;
  }

  // Reads a 32-bit texel; Pitch is in bytes and can be wider than the width times 4.
  static uint32_t At(const D3DLOCKED_RECT& lr, int x, int y) {
    uint32_t v;
    std::memcpy(&v, static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch + x * 4, 4);
    return v;
  }

  SDL_Window* window = nullptr;
  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* device = nullptr;
};

TEST_F(D3DXTexture, PictureSitsTopLeftInPow2Texture) {
  std::vector<uint32_t> px(size_t(800) * 600, 0xFF204060u);
  // The two marked corners show the picture sits unscaled at the top left of the 1024 x 1024
  // level.
  px[0] = 0x80112233u;
  px[size_t(599) * 800 + 799] = 0xFFABCDEFu;
  std::string png = testpic::EncodeArgb(px, 800, 600, true);
  D3DXIMAGE_INFO info;
  IDirect3DTexture8* tex = Load(png, &info);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(info.Width, 800u);
  EXPECT_EQ(info.Height, 600u);
  EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
  D3DSURFACE_DESC desc;
  ASSERT_EQ(tex->GetLevelDesc(0, &desc), D3D_OK);
  EXPECT_EQ(desc.Width, 1024u);
  EXPECT_EQ(desc.Height, 1024u);
  EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
  D3DLOCKED_RECT lr;
  ASSERT_EQ(tex->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(At(lr, 0, 0), 0x80112233u);
  EXPECT_EQ(At(lr, 799, 599), 0xFFABCDEFu);
  EXPECT_EQ(At(lr, 800, 0), 0u);
  EXPECT_EQ(At(lr, 0, 600), 0u);
  tex->UnlockRect(0);
  tex->Release();
}

TEST_F(D3DXTexture, DxtStaysCompressedAndDecodesThroughAnImageSurface) {
  testpic::DdsSpec spec{8, 4, "DXT5"};
  // Two DXT5 blocks side by side make 8 x 4: the left one red at alpha 0x40, the right one opaque
  // blue.
  std::string file = testpic::MakeDds(spec, testpic::SolidDxt5Block(0x40, 0xF800) + testpic::SolidDxt5Block(0xFF, 0x001F));
  D3DXIMAGE_INFO info;
  IDirect3DTexture8* tex = Load(file, &info);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(info.Format, D3DFMT_DXT5);
  D3DSURFACE_DESC desc;
  tex->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Format, D3DFMT_DXT5);
  IDirect3DSurface8* image = nullptr;
  // The compressed level is converted into a plain A8R8G8B8 image surface of the same size, which
  // is then locked to read pixels.
  ASSERT_EQ(device->CreateImageSurface(8, 4, D3DFMT_A8R8G8B8, &image), D3D_OK);
  IDirect3DSurface8* level = nullptr;
  ASSERT_EQ(tex->GetSurfaceLevel(0, &level), D3D_OK);
  ASSERT_EQ(D3DXLoadSurfaceFromSurface(image, nullptr, nullptr, level, nullptr, nullptr, D3DX_FILTER_NONE, 0), D3D_OK);
  D3DLOCKED_RECT lr;
  ASSERT_EQ(image->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(At(lr, 0, 0), 0x40FF0000u);
  // (7, 3) lies in the right-hand block.
  EXPECT_EQ(At(lr, 7, 3), 0xFF0000FFu);
  image->UnlockRect();
  level->Release();
  image->Release();
  tex->Release();
}

TEST_F(D3DXTexture, SquareSizeScalesAndDamagedDataFails) {
  std::vector<uint32_t> px(size_t(300) * 100, 0xFF00FF00u);
  std::string bmp = testpic::EncodeArgb(px, 300, 100, false);
  D3DXIMAGE_INFO info;
  // A side of 256 is also what SquareTextureSide gives for 300 x 100 in the image tests.
  IDirect3DTexture8* tex = Load(bmp, &info, 256);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(info.Format, D3DFMT_X8R8G8B8);
  D3DSURFACE_DESC desc;
  tex->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, 256u);
  EXPECT_EQ(desc.Height, 256u);
  tex->Release();

  // 40 bytes cuts inside the BMP headers; the call must return D3DXERR_INVALIDDATA and leave the
  // output null.
  std::string cut = bmp.substr(0, 40);
  IDirect3DTexture8* bad = nullptr;
  EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, cut.data(), uint32_t(cut.size()), D3DX_DEFAULT, D3DX_DEFAULT, 1,
                                                0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_POINT, D3DX_FILTER_NONE,
                                                0, nullptr, nullptr, &bad),
            D3DXERR_INVALIDDATA);
  EXPECT_EQ(bad, nullptr);
}

TEST_F(D3DXTexture, CubeMapFaces) {
  testpic::DdsSpec spec{4, 4};
  spec.caps2 = 0xFE00;
  std::string faces;
  for (int f = 0; f < 6; ++f) {
    std::string face;
    // Every pixel of face f is 0xFF000000 | f, so a texel read names its face.
    for (int i = 0; i < 16; ++i) testpic::PutU32(face, 0xFF000000u | uint32_t(f));
    faces += face;
  }
  std::string file = testpic::MakeDds(spec, faces);
  IDirect3DCubeTexture8* cube = nullptr;
  ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemory(device, file.data(), uint32_t(file.size()), &cube), D3D_OK);
  D3DLOCKED_RECT lr;
  ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  // Negative Z is the sixth face, index 5, so the faces are taken in file order.
  EXPECT_EQ(At(lr, 3, 3), 0xFF000005u);
  cube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0);
  cube->Release();
}

}  // namespace
