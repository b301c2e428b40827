// The sprite set's side of ui::UISprite until the sprite set exists: no entries.
// (sprite_set.cpp replaces this file with the real lookups.)
#include "ui/ui_sprite.h"

namespace ui {

SpriteInstance* FindSpriteEntry(const std::string&) { return nullptr; }
Image* SpriteEntryTexture(SpriteInstance*) { return nullptr; }
void SpriteEntryLoadTexture(SpriteInstance*) {}
int32_t SpriteEntryFrameCount(SpriteInstance*) { return 1; }
bool SpriteEntryIsForced(SpriteInstance*) { return false; }
void SpriteEntryUnloadTexture(SpriteInstance*) {}
void SpriteEntryFrameUVsAtTime(SpriteInstance*, float, math::Vec2&, math::Vec2&) {}
bool SpriteEntryAdvance(SpriteInstance*, int32_t&, float&, float, bool) { return false; }
math::Vec2 SpriteEntryFrameSize(SpriteInstance*) { return math::Vec2(); }

}  // namespace ui
