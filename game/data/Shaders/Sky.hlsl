#include "Common.hlsli"

#if !defined(TEX) && !defined(HORIZFADE) && !defined(OCCLUSION) && !defined(DITHER)
#error "Sky shaders are compiled with the macros of a sky part"
#endif

#ifdef VSHADER
cbuffer PerGeometry : register(b2)
{
	row_major float4x4 WorldViewProj;
	row_major float4x4 World;
	float4 BlendColor[3];
	float3 EyePosition;
	float2 TexCoordOff;
	float4 VParams;
};

VS_OUTPUT main(VS_INPUT input)
{
	VS_OUTPUT output = MakeOutput(input, mul(WorldViewProj, input.Position) + mul(World, input.Position) * VParams.x);
	output.Color *= BlendColor[0] + BlendColor[2];
	output.TexCoord += TexCoordOff + EyePosition.xy;
	return output;
}
#endif

#ifdef PSHADER
cbuffer PerGeometry : register(b2)
{
	float4 PParams;
};

float4 main(VS_OUTPUT input) : SV_TARGET
{
	float4 colour = input.Color * PParams.x;
#ifdef HORIZFADE
	colour.a *= saturate(input.TexCoord.y);
#endif
	return colour;
}
#endif
