#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/d3d/d3d8.h"
#include "support/offscreen_device.h"

namespace {

struct BufferFixture : ::testing::Test {
  SDL_Window* window = nullptr;
  Dx8Graphics* g = nullptr;
  void SetUp() override {
    window = testgfx::OpenWindow("buffer test", 64, 64);
    if (window) g = testgfx::CreateDevice(window, 64, 64);
  }
  void TearDown() override {
    testgfx::DestroyDevice(g);
    if (window) testgfx::CloseWindow(window);
  }
};

// A discarding lock writes the GL storage directly; later plain locks still read and update
// what it wrote, and a buffer is freed while mapped without complaint.
TEST_F(BufferFixture, DiscardThenPlainLocksSeeTheSameBytes) {
  ASSERT_NE(g, nullptr);
  IDirect3DDevice8* dev = g->GetDevice();
  IDirect3DVertexBuffer8* vb = nullptr;
  ASSERT_EQ(dev->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &vb), D3D_OK);
  uint8_t* p = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &p, D3DLOCK_DISCARD), D3D_OK);
  for (int i = 0; i < 64; ++i) p[i] = uint8_t(i);
  EXPECT_EQ(vb->Lock(0, 0, &p, 0), D3DERR_INVALIDCALL);  // already locked
  ASSERT_EQ(vb->Unlock(), D3D_OK);
  ASSERT_EQ(vb->Lock(16, 16, &p, 0), D3D_OK);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(p[i], 16 + i);
    p[i] = uint8_t(200 + i);
  }
  ASSERT_EQ(vb->Unlock(), D3D_OK);
  ASSERT_EQ(vb->Lock(8, 32, &p, D3DLOCK_DISCARD), D3D_OK);  // a discard of part: the rest is undefined
  for (int i = 0; i < 32; ++i) p[i] = uint8_t(100 + i);
  ASSERT_EQ(vb->Unlock(), D3D_OK);
  ASSERT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
  for (int i = 8; i < 40; ++i) EXPECT_EQ(p[i], 100 + i - 8);
  ASSERT_EQ(vb->Unlock(), D3D_OK);
  EXPECT_EQ(vb->Lock(60, 8, &p, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);

  IDirect3DIndexBuffer8* ib = nullptr;
  ASSERT_EQ(dev->CreateIndexBuffer(32, D3DUSAGE_DYNAMIC, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib), D3D_OK);
  ASSERT_EQ(ib->Lock(0, 0, &p, D3DLOCK_DISCARD), D3D_OK);
  for (int i = 0; i < 32; ++i) p[i] = uint8_t(3 * i);
  ASSERT_EQ(ib->Unlock(), D3D_OK);
  ASSERT_EQ(ib->Lock(4, 4, &p, 0), D3D_OK);
  EXPECT_EQ(p[0], 12);
  EXPECT_EQ(p[3], 21);
  ASSERT_EQ(ib->Unlock(), D3D_OK);
  ASSERT_EQ(ib->Lock(0, 0, &p, D3DLOCK_DISCARD), D3D_OK);
  ib->Release();  // still mapped
  vb->Release();
}

}  // namespace
