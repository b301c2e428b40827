#pragma once
// The background scene of a screen: tiles or one background picture, elements behind and in
// front of the play area, paths, a scroll position and a zoom. So far only its frame: it holds
// no tiles or elements yet, draws nothing and never opens an editor.
#include <cstdint>
#include <string>

#include "foundation/math.h"

struct lua_State;

namespace input {
struct MouseButtonState;
struct KeyState;
}  // namespace input

namespace background {

class BGEditor;

class BGScene {
 public:
  BGScene();
  virtual ~BGScene();
  BGScene(const BGScene&) = delete;
  BGScene& operator=(const BGScene&) = delete;

  // Stores the name, runs the file in a fresh Lua state and reads its table "BGScene"; false
  // (scene unchanged) when the file cannot be run.
  virtual bool Load(const std::string& fileName);
  // Empties the scene and builds it from the table "BGScene" of a state in which a scene
  // script has run; with loadPictures the pictures are loaded too.
  bool ReadGlobal(lua_State* L, bool loadPictures);
  void SetBackground(const std::string& imageFile);
  void Clear();
  void ReleaseResources();

  // Clamped per axis to Min .. Max - 1/zoom.
  void SetScroll(const math::Vec2& pos);
  bool EdgeScroll(const math::Vec2& pointer, float dt);
  void Update(float dt);
  void RenderBack(float zoom);
  void RenderFront(float zoom);

  virtual void OnMouseDown(const input::MouseButtonState& button, const math::Vec2& pos);
  virtual void OnMouseUp(const input::MouseButtonState& button, const math::Vec2& pos);
  virtual void OnMouseMove(const math::Vec2& oldPos, const math::Vec2& newPos);
  virtual void OnMouseWheel(int32_t step, const math::Vec2& pos);
  virtual void OnKeyDown(const input::KeyState& key);
  virtual void OnKeyHeld(const input::KeyState& key);

  // The open editor, or null.
  BGEditor* GetEditor() const { return m_pEditor; }
  const std::string& GetFileName() const { return m_FileName; }
  const math::Vec2& GetScroll() const { return m_Scroll; }
  float GetZoom() const { return m_Zoom; }
  const math::Vec2& GetMin() const { return m_Min; }
  const math::Vec2& GetMax() const { return m_Max; }

 private:
  math::Vec2 m_TileSize;
  int32_t m_GridW = 9;
  int32_t m_GridH = 9;
  std::string m_BackgroundImage;
  math::Vec2 m_Min{0.0f, 0.0f};
  math::Vec2 m_Max{1.0f, 1.0f};
  BGEditor* m_pEditor = nullptr;
  int32_t m_LastPathID = 0;
  math::Vec2 m_Scroll{0.0f, 0.0f};
  float m_Zoom = 1.0f;
  int32_t m_EditorKey = 113;  // F2
  std::string m_FileName;
};

}  // namespace background
