#pragma once
// The format of the game's NIF files, as its stream writes and reads them.
// Little-endian throughout.
//
//   header     magic "VNIF" (4 bytes), version (16-bit), block count (32-bit,
//              at most kMaxBlocks)
//   block list per block: class-name length (16-bit), the name's bytes (the
//              name the class-factory map files the class under), payload
//              size (32-bit)
//   payloads   one after the other in block order; each is what the block's
//              object saves (its virtual slot 27) by its class's fields:
//                bytes      as they are
//                string     length (32-bit, kNoString for none), then its bytes
//                link       the target's block index (32-bit signed, -1 none)
//                link list  count (32-bit), then one block index each
//              and the Havok objects' construction records as their saves
//              write them
//   top level  count (32-bit), then one block index each
//
// A load checks the header, the block list and the top-level list against
// the file's size and the class names against the factory map before making
// anything, then reads each payload (virtual slot 24), which must end at its
// size, then checks every link: in range, to an object of the field's class,
// and owned links (counted links a parent owns: children, extra data,
// collision objects, bodies, shapes, constraints, skin data) forming a
// forest. A malformed file names the offset of the field that is wrong: a
// count or length that runs past its payload, the link that closes a cycle.
//
// The version changes with the layout of any payload, so that a file of
// another layout is refused by its version rather than misread. The layouts
// that each version was written with are fingerprinted by a test; a changed
// field table needs a new version and the shipped files written again
// (scripts/write-nifs.sh).

#include <cstdint>

namespace game::nif
{
	inline constexpr char kMagic[4] = { 'V', 'N', 'I', 'F' };
	inline constexpr std::uint16_t kVersion = 2;
	inline constexpr std::uint32_t kMaxBlocks = 65536;
	inline constexpr std::uint32_t kNoString = 0xFFFFFFFF;
	inline constexpr std::int32_t kNoLink = -1;
}
