// Numbers of the texts the engine itself shows (in the language's text table).
#pragma once

namespace qvx::enginetext {

inline constexpr int StatusRequestError = 148; // "ERROR send Status Request"

} // namespace qvx::enginetext
