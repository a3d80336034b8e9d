// The protocol engine's state object and its internals.
#include "link/engine/LinkEngine.h"

#include "link/engine/EngineInternals.h"

namespace qvx {

LinkEngine::LinkEngine() : m_internals(std::make_unique<EngineInternals>()) {}

LinkEngine::~LinkEngine() = default;

} // namespace qvx
