#include "Common.hlsli"

#ifndef DO_ALPHA_TEST
#error "Grass shaders are compiled with DO_ALPHA_TEST"
#endif

#ifdef VSHADER
cbuffer PerGeometry : register(b2)
{
	row_major float4x4 WorldViewProj;
	float4 WindVector;
	float WindTimer;
	float4 AmbientColor;
	float4 ScaleMask;
};

VS_OUTPUT main(VS_INPUT input)
{
	float4 position = input.Position * ScaleMask + WindVector * sin(WindTimer);
	VS_OUTPUT output = MakeOutput(input, mul(WorldViewProj, position));
	output.Color *= AmbientColor;
	return output;
}
#endif

#ifdef PSHADER
// The game numbers no pixel constant of grass: the pixel shader has none.
float4 main(VS_OUTPUT input) : SV_TARGET
{
	clip(input.Color.a - 0.5);
	return input.Color;
}
#endif
