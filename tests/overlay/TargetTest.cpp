// The target pick against the game's pick, cursor object and handles.
#include "OverlayFixture.h"
#include "Target.h"

using vtltest::OverlayFixture;

namespace
{
	// Calls the pick directly, without input events or frames, so each step's effect on the target
	// and the counts shows at once.
	class Pick : public OverlayFixture
	{
	protected:
		RE::TESObjectREFR* Target() { return VTL::Target::GetSingleton()->GetReference().get(); }
		void PickAt(POINT p) { VTL::Target::GetSingleton()->PickAt(p.x, p.y); }
		// The field holds more than the count, so the mask keeps just the count's bits.
		std::uint32_t Count(std::uint32_t formID) { return Reference(formID)->handleRefCount & RE::TESObjectREFR::kRefCountMask; }
		// The image's address holds a pointer to the object, not the object itself, hence the
		// extra dereference.
		RE::PickCursor* Cursor() { return *reinterpret_cast<RE::PickCursor**>(host->image().AddressOf(RE::ID::g_PickCursor)); }
	};
}

TEST_F(Pick, PickingTheTargetAgainDeselectsItAndAThirdTimeSelectsIt)
{
	EXPECT_TRUE(VTL::Target::GetSingleton()->highlight);
	ASSERT_EQ(Count(kGuard), 1u);  // the cell's own
	PickAt(CentreOf(kGuard));
	EXPECT_EQ(Target(), Reference(kGuard));
	// The cell's count plus the one the target holds.
	EXPECT_EQ(Count(kGuard), 2u);
	PickAt(CentreOf(kGuard));
	EXPECT_EQ(Target(), nullptr);
	EXPECT_EQ(Count(kGuard), 1u);
	PickAt(CentreOf(kGuard));
	EXPECT_EQ(Target(), Reference(kGuard));

	// Another reference takes over; the first loses the holder's count.
	PickAt(CentreOf(kRock));
	EXPECT_EQ(Target(), Reference(kRock));
	EXPECT_EQ(Count(kGuard), 1u);
	EXPECT_EQ(Count(kRock), 2u);
	// Giving up a target takes back just its own count; one release too many would have deleted a
	// reference.
	EXPECT_TRUE(world().deletedReferences.empty());
}

TEST_F(Pick, EmptyGroundLeavesTheTargetAndAStaleHandleClearsIt)
{
	PickAt({ 10, 10 });  // the sky: nothing held, nothing changes
	EXPECT_EQ(Target(), nullptr);
	PickAt(CentreOf(kGuard));
	PickAt({ 10, 10 });
	PickAt({ 1200, 700 });  // bare ground
	EXPECT_EQ(Target(), Reference(kGuard));

	// The guard is still held here, so the null target below shows that a stale pick clears it.
	world().InvalidateHandle(Reference(kRock));
	PickAt(CentreOf(kRock));
	EXPECT_EQ(Target(), nullptr);
	EXPECT_EQ(Count(kGuard), 1u);
	PickAt(CentreOf(kRock));  // stale again, with nothing held
	EXPECT_EQ(Target(), nullptr);
}

TEST_F(Pick, TheCursorObjectKeepsItsPointAfterEveryPick)
{
	RE::PickCursor* cursor = Cursor();
	cursor->x = 12.5f;
	cursor->y = -3.0f;
	// Covers a selection, a miss, a deselection and a new selection, so each outcome has to put
	// the point back.
	for (const POINT p : { CentreOf(kGuard), POINT{ 10, 10 }, CentreOf(kGuard), CentreOf(kWater) }) {
		PickAt(p);
		EXPECT_EQ(cursor->x, 12.5f);
		EXPECT_EQ(cursor->y, -3.0f);
	}
	EXPECT_EQ(Target(), Reference(kWater));
}
