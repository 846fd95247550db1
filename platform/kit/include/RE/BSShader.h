#pragma once
// The game's shaders: a shader object with its own sets of vertex and pixel
// shader records, one record per technique descriptor.

#include <cstddef>
#include <cstdint>

#include "RE/BSFixedString.h"
#include "RE/BSTArray.h"
#include "RE/VCall.h"

namespace RE
{
	namespace BSGraphics
	{
		// A constant buffer of the game's pools and its data.
		struct ConstantSlot
		{
			void* buffer;  // 00  the pool's buffer handle, null for an empty slot
			void* data;    // 08
		};
		static_assert(sizeof(ConstantSlot) == 0x10);

		// One allocation: the record, then `byteCodeSize` bytes of byte code.
		struct VertexShader
		{
			std::uint32_t id;                    // 00  the technique descriptor
			std::uint32_t pad04;                 // 04
			void* shaderObject;                  // 08  the Direct3D vertex shader
			std::uint32_t byteCodeSize;          // 10
			std::uint32_t pad14;                 // 14
			ConstantSlot constantBuffers[3];     // 18  per technique, per material, per geometry
			std::uint64_t vertexDescriptor;      // 48  vertex-input bits
			std::int8_t constantOffsets[20];     // 50
			std::uint32_t pad64;                 // 64
		};
		static_assert(offsetof(VertexShader, shaderObject) == 0x08);
		static_assert(offsetof(VertexShader, byteCodeSize) == 0x10);
		static_assert(offsetof(VertexShader, constantBuffers) == 0x18);
		static_assert(offsetof(VertexShader, vertexDescriptor) == 0x48);
		static_assert(offsetof(VertexShader, constantOffsets) == 0x50);
		static_assert(sizeof(VertexShader) == 0x68);

		struct PixelShader
		{
			std::uint32_t id;                 // 00
			std::uint32_t pad04;              // 04
			void* shaderObject;               // 08  the Direct3D pixel shader
			ConstantSlot constantBuffers[3];  // 10
			std::int8_t constantOffsets[64];  // 40
		};
		static_assert(offsetof(PixelShader, constantBuffers) == 0x10);
		static_assert(offsetof(PixelShader, constantOffsets) == 0x40);
		static_assert(sizeof(PixelShader) == 0x80);
	}

	// One entry of a shader's set; an entry whose chain pointer is null is free.
	template <class Record>
	struct BSShaderEntry
	{
		Record* record;       // 00
		BSShaderEntry* next;  // 08
	};
	static_assert(sizeof(BSShaderEntry<BSGraphics::VertexShader>) == 0x10);

	struct BSShader
	{
		VTable vtbl;                                              // 00
		std::uint8_t pad08[0x18];                                 // 08
		std::int32_t shaderType;                                  // 20
		std::uint8_t pad24[0x10];                                 // 24
		std::uint32_t vertexShaderCount;                          // 34  entries in the vertex set
		std::uint8_t pad38[0x18];                                 // 38
		BSShaderEntry<BSGraphics::VertexShader>* vertexShaders;   // 50
		std::uint8_t pad58[0x0C];                                 // 58
		std::uint32_t pixelShaderCount;                           // 64  entries in the pixel set
		std::uint8_t pad68[0x18];                                 // 68
		BSShaderEntry<BSGraphics::PixelShader>* pixelShaders;     // 80
		const char* fileName;                                     // 88
	};
	static_assert(offsetof(BSShader, shaderType) == 0x20);
	static_assert(offsetof(BSShader, vertexShaderCount) == 0x34);
	static_assert(offsetof(BSShader, vertexShaders) == 0x50);
	static_assert(offsetof(BSShader, pixelShaderCount) == 0x64);
	static_assert(offsetof(BSShader, pixelShaders) == 0x80);
	static_assert(offsetof(BSShader, fileName) == 0x88);

	// An image-space effect's shader: the effect's name, the name of the
	// source it was made from, and the names of its vertex and pixel
	// constants, whose positions are their game constant indices.
	struct BSImagespaceShader : BSShader
	{
		std::uint8_t pad90[0x90];                  // 090
		BSFixedString name;                        // 120
		BSFixedString originalShaderName;          // 128
		std::uint64_t pad130;                      // 130
		BSTArray<BSFixedString> vsConstantNames;   // 138  count at 148
		BSTArray<BSFixedString> psConstantNames;   // 150  count at 160
	};
	static_assert(offsetof(BSImagespaceShader, name) == 0x120);
	static_assert(offsetof(BSImagespaceShader, originalShaderName) == 0x128);
	static_assert(offsetof(BSImagespaceShader, vsConstantNames) == 0x138);
	static_assert(offsetof(BSImagespaceShader, vsConstantNames.size) == 0x148);
	static_assert(offsetof(BSImagespaceShader, psConstantNames) == 0x150);
	static_assert(offsetof(BSImagespaceShader, psConstantNames.size) == 0x160);

	namespace BSGraphics
	{
		// The renderer's state; the shader cache reads only its device.
		struct RendererState
		{
			void* device;  // 00  the ID3D11Device
		};

		// The constant-buffer pools: one buffer handle per buffer size in
		// 16-byte registers, sizes 0 to kConstantBufferPoolSize - 1 (the
		// kit's choice of the game's length).
		inline constexpr std::size_t kConstantBufferPoolSize = 64;
		using ConstantBufferPool = void* [kConstantBufferPoolSize];

		// The game's lighting define builder: appends the lighting
		// technique's macros at `next` and ends the list.
		using LightingGetDefines = void(std::uint32_t descriptor, void* next);
	}
}
