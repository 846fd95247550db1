#include "Common.hlsli"

#if !defined(WATER) || !defined(FOG)
#error "Water shaders are compiled with WATER and FOG"
#endif

#ifdef VSHADER
cbuffer PerTechnique : register(b0)
{
	float4 VSFogParam;
	float4 VSFogNearColor;
	float4 VSFogFarColor;
};
cbuffer PerMaterial : register(b1)
{
	float4 NormalsScroll0;
	float4 NormalsScroll1;
	float4 NormalsScale;
};
cbuffer PerGeometry : register(b2)
{
	row_major float4x4 WorldViewProj;
	float4 QPosAdjust;
	float4 ObjectUV;
};

VS_OUTPUT main(VS_INPUT input)
{
	VS_OUTPUT output = MakeOutput(input, mul(WorldViewProj, input.Position + QPosAdjust));
	output.TexCoord = output.TexCoord * ObjectUV.xy + NormalsScroll0.xy + NormalsScroll1.xy * NormalsScale.x;
	output.Color *= lerp(VSFogNearColor, VSFogFarColor, VSFogParam.x);
	return output;
}
#endif

#ifdef PSHADER
cbuffer PerTechnique : register(b0)
{
	float4 FogParam;
	float4 FogNearColor;
	float4 FogFarColor;
	float4 SunDir;
	float4 SunColor;
};
cbuffer PerMaterial : register(b1)
{
	float4 ShallowColor;
	float4 DeepColor;
	float4 ReflectionColor;
	float4 FresnelRI;
	float4 WaterParams;
};

float4 main(VS_OUTPUT input) : SV_TARGET
{
	float4 colour = lerp(ShallowColor, DeepColor, input.TexCoord.x) + ReflectionColor * FresnelRI.x;
#ifdef SPECULAR
	colour += SunColor * saturate(SunDir.z) * (NUM_SPECULAR_LIGHTS + 1);
#endif
	return lerp(colour, lerp(FogNearColor, FogFarColor, FogParam.x), WaterParams.x);
}
#endif
