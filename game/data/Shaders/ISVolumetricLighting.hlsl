#include "Common.hlsli"

#include "ImagespaceVertex.hlsli"

#ifdef PSHADER
cbuffer PerGeometry : register(b2)
{
	float4 Density;
	float2 Offsets[3];
};

float4 main(VS_OUTPUT input) : SV_TARGET
{
	float2 at = input.TexCoord + Offsets[0] + Offsets[1] + Offsets[2];
	return input.Color * Density.x * (at.x + at.y);
}
#endif
