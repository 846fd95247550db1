#include "Common.hlsli"

#ifndef LIGHTING_TECHNIQUE
#error "Lighting shaders are compiled with the game's LIGHTING_TECHNIQUE"
#endif

#ifdef VSHADER
cbuffer PerTechnique : register(b0)
{
	float4 FogParam;
	float4 FogNearColor;
	float4 FogFarColor;
};
cbuffer PerMaterial : register(b1)
{
	float4 TexcoordOffset;
};
cbuffer PerGeometry : register(b2)
{
	row_major float3x4 World;
	row_major float3x4 PreviousWorld;
	float3 EyePosition;
	float4 HighDetailRange;
};

VS_OUTPUT main(VS_INPUT input)
{
	float4 position = float4(mul(World, input.Position), 1.0) + float4(EyePosition, 0.0) * HighDetailRange.x;
	position.xy += TexcoordOffset.xy * FogParam.x + PreviousWorld[0].xy;
	VS_OUTPUT output = MakeOutput(input, position);
#ifdef VC
	output.Color *= lerp(FogNearColor, FogFarColor, 0.5);
#endif
	return output;
}
#endif

#ifdef PSHADER
cbuffer PerTechnique : register(b0)
{
	float4 FogColor;
	float4 ColourOutputClamp;
	float4 VPOSOffset;
};
cbuffer PerMaterial : register(b1)
{
	float4 LODTexParams;
	float4 TintColor;
	float4 EnvmapData;
	float4 ParallaxOccData;
	float4 SpecularColor;
	float4 SparkleParams;
	float4 MultiLayerParallaxData;
	float4 LightingEffectParams;
	float4 IBLParams;
	float4 LandscapeTexture1to4IsSnow;
	float4 LandscapeTexture5to6IsSnow;
	float4 LandscapeTexture1to4IsSpecPower;
	float4 LandscapeTexture5to6IsSpecPower;
	float4 SnowRimLightParameters;
	float4 CharacterLightParams;
};
cbuffer PerGeometry : register(b2)
{
	float3 DirLightDirection;
	float3 DirLightColor;
	float4 AmbientColor;
	float4 MaterialData;
	float4 EmitColor;
	float AlphaTestRef;
	float ShadowLightMaskSelect;
};

float4 main(VS_OUTPUT input) : SV_TARGET
{
	float4 colour = input.Color * float4(DirLightColor * saturate(DirLightDirection.z), 1.0) + AmbientColor * MaterialData + EmitColor;
	colour += (FogColor + VPOSOffset + LODTexParams + TintColor) * AlphaTestRef * ShadowLightMaskSelect;
	colour += (EnvmapData + ParallaxOccData + SpecularColor + SparkleParams + MultiLayerParallaxData + LightingEffectParams + IBLParams) * 0.0;
	colour += (LandscapeTexture1to4IsSnow + LandscapeTexture5to6IsSnow + LandscapeTexture1to4IsSpecPower + LandscapeTexture5to6IsSpecPower) * 0.0;
	colour += (SnowRimLightParameters + CharacterLightParams) * 0.0;
	return min(colour, ColourOutputClamp);
}
#endif
