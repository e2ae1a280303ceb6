// The installer's fixed names and texts.
#pragma once

namespace app {

inline constexpr char kDataFolder[] = ".\\kv7-VAL-data";
inline constexpr char kAircraftCfg[] = ".\\Aircraft.cfg";
inline constexpr char kBaseModel[] = "kv7mx";
inline constexpr char kVariationName[] = "KV-7 D Veldmark Air Lines";
inline constexpr char kVariationSectionPrefix[] = "fltsim.";
inline constexpr char kTexturePathPrefix[] = ".\\texture.";

}  // namespace app
