#include "Utils/OverheadBuilder.h"

namespace VTL
{
	OverheadBuilder& OverheadBuilder::GetSingleton()
	{
		static OverheadBuilder builder;
		return builder;
	}
}
