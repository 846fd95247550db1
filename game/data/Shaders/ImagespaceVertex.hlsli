// The vertex shader every image-space effect of the folder shares: the
// full-screen geometry moved by the effect's offset.

#ifdef VSHADER
cbuffer PerGeometry : register(b2)
{
	float4 GeometryOffset;
};

VS_OUTPUT main(VS_INPUT input)
{
	return MakeOutput(input, input.Position + GeometryOffset);
}
#endif
