#pragma once

#include <cstdint>

#include "core/values.hpp"

namespace strcrypt {

// The program's one byte buffer: the result of the last cipher call, kept between button
// presses. Actions replace it whole; none may hold a reference into it across ProcessEvents,
// since a nested action may replace it meanwhile.
const ByteString& WorkBuffer();
void ReplaceWorkBuffer(ByteString value);

// Goes up with every replacement: an action that finds it changed after ProcessEvents knows
// that a nested action has replaced the buffer (and published its own result) under it.
std::uint64_t WorkBufferGeneration();

// The exit hook: gives the buffer's memory back; does nothing when it is already empty.
void ReleaseWorkBuffer();

}  // namespace strcrypt
