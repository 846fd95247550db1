#include "Common.hlsli"

#ifndef DO_ALPHA_TEST
#error "Distant tree shaders are compiled with DO_ALPHA_TEST"
#endif

#ifdef VSHADER
cbuffer PerGeometry : register(b2)
{
	row_major float4x4 WorldViewProj;
	float4 FogParam;
};

VS_OUTPUT main(VS_INPUT input)
{
	return MakeOutput(input, mul(WorldViewProj, input.Position) * FogParam.x);
}
#endif

#ifdef PSHADER
cbuffer PerGeometry : register(b2)
{
	float4 DiffuseColor;
	float4 AmbientColor;
};

float4 main(VS_OUTPUT input) : SV_TARGET
{
	float4 colour = input.Color * DiffuseColor + AmbientColor;
	clip(colour.a - 0.5);
	return colour;
}
#endif
