#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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

// A level never written locks as zeros, so a partial write of a new texture leaves zeros around
// it; once written, a partial lock reads the level back and keeps what it does not touch, and a
// whole level handed over without a lock reads back as given.
TEST_F(BufferFixture, TextureLocksReadZerosUntilWrittenThenWhatWasWritten) {
  ASSERT_NE(g, nullptr);
  IDirect3DDevice8* dev = g->GetDevice();
  IDirect3DTexture8* tex = nullptr;
  ASSERT_EQ(dev->CreateTexture(8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
  auto level = [&](uint32_t flags) {
    std::vector<uint32_t> px(32);
    D3DLOCKED_RECT lr;
    EXPECT_EQ(tex->LockRect(0, &lr, nullptr, flags), D3D_OK);
    for (int y = 0; y < 4; ++y) std::memcpy(&px[size_t(y) * 8], static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch, 32);
    tex->UnlockRect(0);
    return px;
  };
  D3DLOCKED_RECT lr;
  D3DRECT part{2, 1, 4, 3};
  ASSERT_EQ(tex->LockRect(0, &lr, &part, 0), D3D_OK);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      auto* p = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch) + x;
      EXPECT_EQ(*p, 0u);
      *p = 0xFF000001u + uint32_t(y * 2 + x);
    }
  ASSERT_EQ(tex->UnlockRect(0), D3D_OK);
  std::vector<uint32_t> expected(32, 0u);
  expected[10] = 0xFF000001u;
  expected[11] = 0xFF000002u;
  expected[18] = 0xFF000003u;
  expected[19] = 0xFF000004u;
  EXPECT_EQ(level(D3DLOCK_READONLY), expected);

  D3DRECT corner{7, 3, 8, 4};
  ASSERT_EQ(tex->LockRect(0, &lr, &corner, 0), D3D_OK);
  *static_cast<uint32_t*>(lr.pBits) = 0x80ABCDEFu;
  ASSERT_EQ(tex->UnlockRect(0), D3D_OK);
  expected[31] = 0x80ABCDEFu;
  EXPECT_EQ(level(0), expected);

  std::vector<uint32_t> whole(32);
  for (size_t i = 0; i < whole.size(); ++i) whole[i] = 0x01020304u * uint32_t(i + 1);
  ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
  EXPECT_EQ(tex->WriteLevel(0, 0, reinterpret_cast<const uint8_t*>(whole.data())), D3DERR_INVALIDCALL);  // locked
  ASSERT_EQ(tex->UnlockRect(0), D3D_OK);
  ASSERT_EQ(tex->WriteLevel(0, 0, reinterpret_cast<const uint8_t*>(whole.data())), D3D_OK);
  EXPECT_EQ(level(D3DLOCK_READONLY), whole);
  EXPECT_EQ(tex->WriteLevel(0, 1, reinterpret_cast<const uint8_t*>(whole.data())), D3DERR_INVALIDCALL);
  tex->Release();
}

}  // namespace
