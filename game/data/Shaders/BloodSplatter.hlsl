#include "Common.hlsli"

#if !defined(SPLATTER) && !defined(FLARE)
#error "Blood splatter shaders are compiled with SPLATTER or FLARE"
#endif

#ifdef VSHADER
cbuffer PerGeometry : register(b2)
{
	row_major float4x4 WorldViewProj;
	float4 LightLoc;
	float4 Ctrl;
};

VS_OUTPUT main(VS_INPUT input)
{
	return MakeOutput(input, mul(WorldViewProj, input.Position) + LightLoc * Ctrl.x);
}
#endif

#ifdef PSHADER
cbuffer PerGeometry : register(b2)
{
	float Alpha;
};

float4 main(VS_OUTPUT input) : SV_TARGET
{
	return input.Color * Alpha;
}
#endif
