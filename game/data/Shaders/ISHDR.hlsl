#include "Common.hlsli"

#ifndef TONEMAP
#error "The HDR effect is compiled with TONEMAP"
#endif

#include "ImagespaceVertex.hlsli"

#ifdef PSHADER
cbuffer PerGeometry : register(b2)
{
	float4 Flags;
	float4 HDRParam;
};

float4 main(VS_OUTPUT input) : SV_TARGET
{
	float4 colour = input.Color * HDRParam.x;
#ifdef FADE
	colour *= Flags.y;
#endif
	return colour / (colour + Flags.x);
}
#endif
