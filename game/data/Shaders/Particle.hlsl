#include "Common.hlsli"

#ifdef VSHADER
cbuffer PerGeometry : register(b2)
{
	row_major float4x4 WorldViewProj;
	float4 fVars0;
	float4 Color1;
	float4 Velocity;
};

VS_OUTPUT main(VS_INPUT input)
{
	VS_OUTPUT output = MakeOutput(input, mul(WorldViewProj, input.Position + Velocity * fVars0.x));
	output.Color *= Color1;
	return output;
}
#endif

#ifdef PSHADER
cbuffer PerGeometry : register(b2)
{
	float4 ColorScale;
	float4 TextureSize;
};

float4 main(VS_OUTPUT input) : SV_TARGET
{
	float4 colour = input.Color * ColorScale + TextureSize * 0.0;
#ifdef GRAYSCALE_TO_COLOR
	colour.rgb = colour.rrr;
#endif
	return colour;
}
#endif
