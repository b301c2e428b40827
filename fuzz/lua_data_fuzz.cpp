// The C++ readers of the Lua data formats: the input picks a reader and is turned into Lua
// tables for the globals that reader takes (numbers with extreme values, texts, wrong types,
// deep nesting, long lists), written to a file that the reader then reads. No input may crash
// a reader, hang it or make it allocate without bound.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/fake_graphics.h"
#include "audio/audio_data_files.h"
#include "foundation/boot_loader.h"
#include "foundation/game_script.h"
#include "foundation/log.h"
#include "foundation/script_constants.h"
#include "foundation/state_holder.h"
#include "game/item_database.h"
#include "game/zav_dialogue.h"
#include "game/zav_journal.h"
#include "game/zav_level.h"
#include "gameflow/cutscene.h"
#include "gameflow/ui_popup.h"
#include "graphics/bitmap_font.h"
#include "graphics/swear.h"
#include "minigame/butterflies.h"
#include "minigame/room_minigame_data.h"
#include "minigame/room_script_data.h"
#include "minigame/tripeaks_table.h"
#include "minigame/zav_dwarven_data.h"
#include "minigame/zav_dwarven_well.h"
#include "minigame/zav_minigame_collapse.h"
#include "minigame/zav_minigame_pictureswap.h"
#include "minigame/zav_minigame_tripeaks.h"
#include "minigame/zav_rune_data.h"
#include "minigame/zav_rune_table.h"
#include "platform/window/system.h"
#include "scene/bg_scene.h"
#include "scene/biped_anim.h"
#include "scene/part2d.h"
#include "scene/transient_backdrop.h"
#include "scene/vfx_drops.h"
#include "ui/sprite_set.h"
#include "ui/ui_manager.h"
#include "ui/ui_number.h"
#include "ui/ui_skin.h"

namespace {

// Keys the readers look up, and the names of their global tables.
constexpr const char* kKeys[] = {
    "Acceleration", "Action", "ActionItem", "Active", "Additive", "AllowSkip", "Alpha", "AlwaysRunScript",
    "Amplitude", "Anim", "AnimationData", "AttractorType", "AutoAdvance", "Background", "BackgroundImg", "Bias",
    "Biped", "BipedOffset", "BipedScale", "Bitmap", "BlendMode", "BlockAll", "Blocks", "BobHeight", "Body",
    "Bonus_Percentage", "Bonus_Target", "Border", "BorderSize", "BounceForce", "CanDrag", "Children", "ClampSize",
    "Clicks_Available", "Clip", "ClipX", "ClipY", "Color", "Color_Red", "Color_Blue", "Columns", "Coords", "Count",
    "Cursor", "Data", "DeckImage", "Decks", "Decorations", "Decos", "Delay", "Description", "Destination", "Dir",
    "DiscardScript", "DragDropScript", "DropPart", "DropSprite", "Duration", "Effect", "EndScript", "Face",
    "FadeIn", "FadeOut", "File", "Filename", "FlipU", "FlipV", "Font", "Force", "Forces", "FrameTime", "Frequency",
    "From", "FromX", "FromY", "FuzzyBirth", "GameItem", "GenRate", "Group", "HJust", "Height", "ID", "Image",
    "ImageFile", "Img", "Info", "InventoryItem", "IsChecked", "IsGlowing", "IsHidden", "IsInventoryItem",
    "IsSecondary", "IsShown", "IsSparkling", "IsVisible", "ItemToHide", "ItemToShow", "LargeIcon", "Layer",
    "LayerID", "Layers", "Layout", "Lifespan", "LockId", "Looping", "Magnitude", "Max", "MaxC", "MaxQuantity",
    "MaxSpeed", "Min", "MinSpeed", "MinSpeedMag", "MouseOff", "MouseOver", "Name", "Next", "NextLevel", "Nodes",
    "Number", "Offset", "OffsetX", "OffsetY", "Order", "Pages", "PanDuration", "Panel", "Part2D", "PartDie",
    "PickupScript", "Points", "Portrait", "Pos", "Probability", "Range", "Reshuffle_Count", "ReuseQuantity", "Room",
    "Rot", "Rotation", "Row", "Rows", "ScaleFrom", "ScaleTo", "Script", "SelectScript", "Set_Quota_1", "Size",
    "SizeFromMax", "SizeFromMin", "SizeToMax", "SizeToMin", "Skin", "SmallIcon", "Sound", "SparkleEffect", "Special_Gem",
    "Speed", "SpeedMax", "SpeedMin", "SplashPart", "SpriteC", "Sprites", "StayTime", "StringID", "Suit", "Text",
    "TextColor", "TileSize", "Tiles", "Title", "To", "ToX", "ToY", "Transient", "Transient_Background",
    "TriggerIndex", "Type", "Types", "UV1", "UV2", "UseScript", "VFXName", "Value", "Video", "Visible", "Voiceover",
    "Weight", "Well", "Width", "WiggleZone", "X", "Y", "x", "y", "From", "Swear",
};

// Number literals written as Lua source, so Lua evaluates them: small values, sizes at and beside
// powers of two, the 32-bit integer limits and one past them, very large and very small
// magnitudes, and the infinities and NaN that 1/0, -1/0 and 0/0 give.
constexpr const char* kNumbers[] = {
    "0", "1", "-1", "2", "3", "7", "0.5", "-0.25", "99", "255", "256", "1023", "1024", "4097", "65535", "60000",
    "200000", "2147483647", "-2147483648", "2147483648", "-2147483649", "4294967296", "1e30", "-1e30", "1.99e30",
    "1e308", "-1e308", "1/0", "-1/0", "0/0", "1e-300",
};

// Lua string expressions rather than plain texts: empty, ordinary words, paths that climb out of
// the folder or point outside it, printf directives, escaped quotes, and a 300-character string
// built by string.rep at load time.
constexpr const char* kTexts[] = {
    "''", "'a'", "'x.png'", "'red'", "'random'", "'normal'", "'gem'", "'wall'", "'bomb[2]'", "'Card'",
    "'card_unturn'", "'BlendMode.MULTIPLY'", "'part_direction'", "'part_rebirth'", "'Linear'", "'effects/x.p2d'",
    "'rooms/../x.lua'", "'/etc/passwd'", "'%s%n%d'", "'a\\'b\"c'", "string.rep('w', 300)", "'english'",
    "'Widget'", "'Button'", "'Sprite'", "'TextBox'", "'List'", "'Slider'", "'CheckBox'", "'DropDown'",
};

// The input as a stream of choices; zeros once it is used up.
class Choices {
 public:
  // Only a pointer is kept; the bytes must outlive the object, which holds for the fuzzer call
  // that makes it.
  Choices(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  // Once the input runs out every choice is 0, so generation always ends: a value then becomes the
  // number "0" and a table becomes "{ }".
  uint8_t Next() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  template <size_t N>
  const char* Pick(const char* const (&list)[N]) {
    // The byte modulo the list's length picks the entry: kNumbers has 31 entries, so byte 40 gives
    // 40 % 31 = 9, the literal "255".
    return list[Next() % N];
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  // Never passes m_size, since Next advances only while bytes remain.
  size_t m_pos = 0;
};

// Declared ahead because Table and Value call each other.
void Value(Choices& c, std::string& out, int depth);

// Writes a Lua table constructor; depth is passed on so that Value can stop opening new containers
// deep down.
void Table(Choices& c, std::string& out, int depth) {
  out += "{ ";
  // Between 0 and 8 entries: byte 17 gives 17 % 9 = 8, byte 9 gives none.
  const int entries = c.Next() % 9;
  for (int i = 0; i < entries; ++i) {
    // Choices 0 and 3 write no key, so the entry becomes a plain list item.
    const uint8_t how = c.Next() % 4;
    if (how == 1) {
      out += c.Pick(kKeys);
      out += " = ";
    } else if (how == 2) {
      const char* key = c.Pick(kNumbers);
      out += "[";
      // Only 0/0 is swapped; the infinities stay as keys, which Lua accepts.
      out += std::string(key) == "0/0" ? "0" : key;  // NaN is no table key
      out += "] = ";
    }
    Value(c, out, depth + 1);
    // A separator after every entry, the last included, which Lua's table syntax allows.
    out += ", ";
  }
  out += "}";
}

void Value(Choices& c, std::string& out, int depth) {
  // Past depth 6 only the four flat kinds 0 to 3 remain, so ordinary nesting stops there; above it
  // kinds 6 to 11 all fall to a table, half of the twelve.
  const uint8_t kind = depth > 6 ? c.Next() % 4 : c.Next() % 12;
  switch (kind) {
    case 0:
      out += c.Pick(kNumbers);
      return;
    case 1:
      // The byte shifted down by 64, giving integers from -64 to 191.
      out += std::to_string(static_cast<int>(c.Next()) - 64);
      return;
    case 2:
      out += c.Pick(kTexts);
      return;
    case 3:
      out += c.Next() & 1 ? "true" : "false";
      return;
    case 4: {  // nesting far deeper than any file has
      // Between 1 and 90 levels; byte 89 gives the most. Each brace pair is a one-element table,
      // so the reader can meet a value wrapped 90 tables deep.
      const int levels = 1 + c.Next() % 90;
      out += std::string(static_cast<size_t>(levels), '{');
      // Depth 7 keeps the core flat, so only these braces add nesting.
      Value(c, out, 7);
      out += std::string(static_cast<size_t>(levels), '}');
      return;
    }
    case 5: {  // a long list of one flat value, near the top only
      // Long lists appear only at depths 0 to 2; deeper, this kind is just another table.
      if (depth > 2) {
        Table(c, out, depth);
        return;
      }
      static constexpr const char* kLengths[] = {"1100", "5000"};
      // The list is built by Lua at load time by a function called at once, so a 5000-element list
      // costs a few input bytes and a short text.
      out += "(function() local t = {} for i = 1, ";
      out += c.Pick(kLengths);
      out += " do t[i] = ";
      // Each element is either a table at depth 6, whose own values are flat, or a flat value, so
      // the elements stay shallow however long the list.
      if (c.Next() & 1)
        Table(c, out, 6);
      else
        Value(c, out, 7);
      out += " end return t end)()";
      return;
    }
    default:
      // Reached only at depth 6 or less, since deeper kinds stop at 3.
      Table(c, out, depth);
  }
}

// A graphics device that draws nothing and gives every picture the same small size.
fakegfx::FakeGraphics& Device() {
  // Created on first use and never deleted, so one device serves every input for the life of the
  // process; its records are cleared after each input.
  static fakegfx::FakeGraphics* graphics = [] {
    auto* g = new fakegfx::FakeGraphics;
    g->loadWidth = g->loadHeight = 32;
    return g;
  }();
  return *graphics;
}

// One data format: the file the generated text is written to, relative to the work folder, the
// globals the text may define, and the call that reads that file.
struct Reader {
  const char* file;
  std::vector<const char*> globals;
  void (*read)(const std::string& file);
};

// The first input byte picks an entry by its index, so adding or reordering entries changes which
// reader each saved input reaches.
const Reader kReaders[] = {
    {"rooms/fuzz.lua", {"Layers"}, [](const std::string& f) { ZAVLevel().LoadLayers(f); }},
    {"infos/items.lua", {"ITEMS"}, [](const std::string& f) { ItemDatabase().Load(f); }},
    {"infos/room_scripts.lua", {"ROOM_SCRIPTS"}, [](const std::string& f) { RoomScriptData::GetInstance().Load(f); }},
    {"infos/minigame_data.lua", {"MINIGAME_DATA"},
     [](const std::string& f) { RoomMinigameData::GetInstance().Load(f); }},
    {"infos/tripeaks_data.lua", {"TRIPEAKS_DATA"},
     [](const std::string& f) { ZAVMinigameTripeaksData::GetInstance().Load(f); }},
    {"infos/picture_swap_data.lua", {"PICTURE_SWAP_DATA"},
     [](const std::string& f) { ZAVMinigamePictureSwapData::GetInstance().Load(f); }},
    {"infos/collapse_data.lua", {"COLLAPSE_DATA"},
     [](const std::string& f) { ZAVMinigameCollapseData::GetInstance().Load(f); }},
    {"infos/butterfly_data.lua", {"BUTTERFLY_DATA"},
     [](const std::string& f) { ZAVMinigameButterfliesData::GetInstance().Load(f); }},
    {"infos/mahjong_data.lua", {"MAHJONG_DATA"}, [](const std::string& f) { ZAVRuneData::GetInstance().ReadFile(f); }},
    {"scripts/dwarven_leveldata.lua", {"DWARVEN_LEVELDATA"},
     [](const std::string& f) { ZAVDwarvenData::GetInstance().Load(f); }},
    {"scripts/tripeaks_leveldata.lua", {"TRIPEAKS_LEVELDATA"}, [](const std::string&) {
       // The instance is shared by the whole process, so its loaded flag is reset before every
       // input.
       ZAVTriData::GetInstance().m_bLoaded = false;
       ZAVTriData::GetInstance().Load();
     }},
    {"infos/constants.lua", {"Constants"}, [](const std::string& f) { script::ScriptConstants::GetInstance().Build(f); }},
    {"infos/story_data.lua", {"STORY_DATA"}, [](const std::string& f) { ZAVCutsceneData::GetInstance().Load(f); }},
    {"infos/journal_data.lua", {"JOURNAL_DATA"}, [](const std::string& f) { JournalEntryData::GetInstance().Load(f); }},
    {"infos/cutscene.lua", {"cutscene"}, [](const std::string& f) { gameflow::Cutscene().Load(f); }},
    {"infos/popup_anim.lua", {"StartAnimations", "EndAnimations"},
     [](const std::string& f) { gameflow::PopupAnimations::GetInstance().LoadFile(f); }},
    {"effects/fuzz.p2d", {"Part2D"}, [](const std::string& f) { part2d::Part2D().Load(f); }},
    {"backgrounds/fuzz.lua", {"BGScene"}, [](const std::string& f) { background::BGScene().Load(f); }},
    {"levels/tripeaks.lua", {"TableTop", "Transient", "Transient_Background"},
     [](const std::string& f) { ZAVTriTable(1, 2).tabletop::TableBase::Load(f, -1); }},
    {"levels/runejong.lua", {"TableTop", "Transient", "Transient_Background"},
     [](const std::string& f) { ZAVRuneTable().tabletop::TableBase::Load(f, -1); }},
    {"levels/well.lua", {"Blocks", "Decorations", "Info", "Transient", "Transient_Background"},
     [](const std::string& f) {
       ZAVDwarvenWell well(0);
       well.well::BaseWell::Load(f, -1, well::kWellAll);
       // Three steps run the loaded well, so data that loads but upsets the well's later steps is
       // reached too.
       for (int i = 0; i < 3; ++i) well.Step();
     }},
    {"bganim/fuzz.sbp", {"AnimationData"}, [](const std::string& f) {
       bones::AnimationSet set;
       set.SetOwns(true);
       bones::LoadScriptAnimation(&set, f);
     }},
    {"infos/vfx_drops.lua", {"VFXDropCollection"}, [](const std::string& f) {
       std::vector<std::unique_ptr<vfx::VFXDrops>> drops;
       vfx::LoadVFXDropCollection(f, drops);
     }},
    {"levels/backdrop.lua", {"Transient", "Transient_Background"},
     [](const std::string& f) { backdrop::TransientBackdrop().LoadFile(f, true); }},
    {"ui_img/fuzz_sprites.lua", {"Sprites"}, [](const std::string& f) {
       ui::SpriteSet::GetInstance().Load(f);
       // The set is a single instance kept across inputs, so it is cleared after each load.
       ui::SpriteSet::GetInstance().Clear();
     }},
    {"ui/fuzz.ui", {"Panel"}, [](const std::string& f) {
       // A panel that loads is removed again at once, so panels do not gather in the manager
       // across inputs.
       if (ui::UIWidget* panel = ui::GetUIMan().AddPanel(f)) ui::GetUIMan().RemovePanel(panel, true);
     }},
    {"ui/skins.lua", {"Skin"}, [](const std::string& f) {
       ui::LoadUISkins(f);
       // The skins are kept across inputs like the sprite set, so they are cleared after each
       // load.
       ui::GetUISkins().Clear();
     }},
    {"effects/number.lua", {"Number"}, [](const std::string& f) { ui::UINumber().Load(f); }},
    {"fonts/fonts.lua", {"FONTS"}, [](const std::string& f) { gamescript::ResetFonts(f, "english"); }},
    {"fonts/bitmap.lua", {"Offset", "Img", "Coords"}, [](const std::string& f) { BitmapFont().LoadDescription(f); }},
    {"scripts/swear.lua", {"Swear"}, [](const std::string& f) { lang::SwearFilter::GetInstance().Load(f); }},
    {"sounds/bank.lua", {"SoundBank", "AudioSegments"}, [](const std::string& f) {
       std::vector<audio::SoundBankItem> bank;
       // Both sound readers get the same file, which may define SoundBank, AudioSegments, both or
       // neither.
       audio::ReadSoundBankFile(f, bank);
       std::vector<audio::MusicSegments> segments;
       audio::ReadSegmentsFile(f, segments);
     }},
    {"distro/distro.lua", {"Pages"}, [](const std::string& f) { BootLoader(false).Load(f); }},
    {"config.ini", {"Config"}, [](const std::string& f) { script::StateHolder().Load(f); }},
};

// Runs once per process: silences debugger logging and message boxes, makes the device, then moves
// into a work folder holding every folder named by kReaders.
bool Setup() {
  util::Log::GetInstance().SetDebuggerOutput(false);
  // An empty hook, so the errors readers report go nowhere instead of to a message box.
  win::SetMessageBoxHook([](const std::string&, const std::string&) {});
  // Made here so the device exists before any reader asks for a picture.
  Device();
  // A folder of its own for the files made from the inputs.
  const std::string work = "lua_data_fuzz_work";
  // The result is ignored, since the folder may be left from an earlier run; only the change into
  // it must succeed.
  mkdir(work.c_str(), 0755);
  // Without it the inputs' files would land in whatever folder the fuzzer started in, so failure
  // stops the process.
  if (chdir(work.c_str()) != 0) std::abort();
  // One folder for each directory in kReaders' file names; config.ini alone sits at the top.
  for (const char* folder : {"rooms", "infos", "scripts", "effects", "backgrounds", "levels", "bganim", "ui_img", "ui",
                             "fonts", "sounds", "distro"})
    mkdir(folder, 0755);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A function-local static, so Setup runs on the first input only.
  static const bool ready = Setup();
  (void)ready;
  // An empty input has no byte to pick a reader with.
  if (size == 0) return 0;
  const Reader& reader = kReaders[data[0] % (sizeof kReaders / sizeof kReaders[0])];
  // The stream starts after the byte that picked the reader.
  Choices choices(data + 1, size - 1);
  std::string text;
  // Worked example for distro/distro.lua, bytes after the first 1, 1, 1, 1, 0: keep the global,
  // make a table, one entry, a named key (byte 0 gives "Acceleration"), and value kind 0 whose
  // number byte, the input being used up, is 0; the text is "Pages = { Acceleration = 0, }".
  for (const char* global : reader.globals) {
    // One choice in eight (bytes 0, 8, 16 and so on) leaves the global out, so readers also meet
    // missing tables.
    if (choices.Next() % 8 == 0) continue;
    text += global;
    text += " = ";
    // A quarter of the time the global gets any value, possibly of a wrong type such as a number,
    // text or boolean; otherwise a table.
    if (choices.Next() % 4 == 0)
      Value(choices, text, 0);
    else
      Table(choices, text, 0);
    text += "\n";
  }
  // A temporary stream: it is flushed and closed at the end of this statement, so the whole text
  // is on disk before the reader opens it, and trunc drops the previous input's text.
  std::ofstream(reader.file, std::ios::binary | std::ios::trunc) << text;
  // When every global was skipped the file is empty, so readers also meet files that define
  // nothing.
  reader.read(reader.file);
  // Cleared after every input so the device's records do not grow over a long run.
  Device().loads.clear();
  Device().draws.clear();
  return 0;
}
