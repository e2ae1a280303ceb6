// The texture folder an install writes into: always one that no other section of Aircraft.cfg
// names, so that another repaint's files are never replaced.
#pragma once

#include <string>
#include <vector>

#include "os/Env.h"

namespace app {

// The texture= values of every section but the one at skipLine (-1: none skipped).
std::vector<std::string> NamedTextures(const std::string& text, int skipLine = -1);
// Whether one of the values names this folder; folder names match in any letter case.
bool NamesTexture(const std::vector<std::string>& named, const std::string& texture);
// A value that names one folder beside Aircraft.cfg, by a name no system trims or reads as a
// path.
bool IsPlainTexture(const std::string& texture);

// The texture= value for the install into section fltsim.<slot>. An overwrite keeps the copy's
// own folder unless another section shares it; otherwise <slot> when no other section names
// it and nothing of its name is there, else the lowest number that no section names and no
// folder or file holds.
std::string ChooseTexture(const std::string& text, int slot, bool overwrite, os::Env& env);

}  // namespace app
