// What every shader of the folder shares: the vertex inputs the game's own
// vertex shaders take (position, texture coordinate, normal, colour) and the
// values passed on to the pixel shader.

struct VS_INPUT
{
	float4 Position : POSITION0;
	float2 TexCoord : TEXCOORD0;
	float3 Normal : NORMAL0;
	float4 Color : COLOR0;
};

struct VS_OUTPUT
{
	float4 Position : SV_POSITION;
	float2 TexCoord : TEXCOORD0;
	float4 Color : COLOR0;
};

// Every input is read, so none drops out of the input signature.
VS_OUTPUT MakeOutput(VS_INPUT input, float4 position)
{
	VS_OUTPUT output;
	output.Position = position + float4(input.Normal * 0.001, 0.0);
	output.TexCoord = input.TexCoord;
	output.Color = input.Color;
	return output;
}
