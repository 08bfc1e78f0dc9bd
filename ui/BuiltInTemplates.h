#pragma once
// Built-in copies of the dialog, loading, tip and warning-line templates.
#include <memory>
#include <string>

#include "engine/Template.h"

// Null for other paths.
std::shared_ptr<const engine::Template> BuiltInTemplate(const std::string& path);
