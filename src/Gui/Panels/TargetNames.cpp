/*
 * Turns numeric enumeration values into the names the target panel prints. The public functions
 * hand their value to one bounds-checked template that indexes a constant table, so a string's
 * position in its table is its meaning: inserting or moving an entry renames the values after it.
 * Nothing here is mutable. The returned views point at string literals, so they need no owner, and
 * a value past the end of its table gives an empty view instead of a read outside the array.
 */
#include "Gui/Panels/TargetNames.h"

#include <iterator>

namespace VTL::STargetEditor
{
	namespace
	{
		// Indexed by the form type's number, counted from 0: "NPC" is 43, "Reference" is 61 and
		// the last entry, "SoundRecord", is 128.
		constexpr std::string_view kFormTypes[] = { "None", "PluginInfo", "FormGroup", "GameSetting", "Keyword", "LocationRefType",
			"Action", "TextureSet", "MenuIcon", "Global", "Class", "Faction",
			"HeadPart", "Eyes", "Race", "Sound", "AcousticSpace", "Skill",
			"MagicEffect", "Script", "LandTexture", "Enchantment", "Spell", "Scroll",
			"Activator", "TalkingActivator", "Armor", "Book", "Container", "Door",
			"Ingredient", "Light", "Misc", "Apparatus", "Static", "StaticCollection",
			"MovableStatic", "Grass", "Tree", "Flora", "Furniture", "Weapon",
			"Ammo", "NPC", "LeveledNPC", "KeyMaster", "AlchemyItem", "IdleMarker",
			"Note", "ConstructibleObject", "Projectile", "Hazard", "SoulGem", "LeveledItem",
			"Weather", "Climate", "ShaderParticleGeometryData", "ReferenceEffect", "Region", "Navigation",
			"Cell", "Reference", "ActorCharacter", "ProjectileMissile", "ProjectileArrow", "ProjectileGrenade",
			"ProjectileBeam", "ProjectileFlame", "ProjectileCone", "ProjectileBarrier", "PlacedHazard", "WorldSpace",
			"Land", "NavMesh", "TLOD", "Dialogue", "Info", "Quest",
			"Idle", "Package", "CombatStyle", "LoadScreen", "LeveledSpell", "AnimatedObject",
			"Water", "EffectShader", "TOFT", "Explosion", "Debris", "ImageSpace",
			"ImageAdapter", "FormList", "Perk", "BodyPartData", "AddonNode", "ActorValueInfo",
			"CameraShot", "CameraPath", "VoiceType", "MaterialType", "Impact", "ImpactDataSet",
			"Armature", "EncounterZone", "Location", "Message", "Ragdoll", "DefaultObject",
			"LightingMaster", "MusicType", "Footstep", "FootstepSet", "StoryManagerBranchNode", "StoryManagerQuestNode",
			"StoryManagerEventNode", "DialogueBranch", "MusicTrack", "DialogueView", "WordOfPower", "Shout",
			"EquipSlot", "Relationship", "Scene", "AssociationType", "Outfit", "ArtObject",
			"MaterialObject", "MovementType", "SoundRecord" };
		// Stops the build when an entry is dropped or added, which would shift the names after it.
		// Two swapped entries keep the count and pass unnoticed.
		static_assert(std::size(kFormTypes) == 129);
		constexpr std::string_view kSitSleep[] = { "kNormal", "kWantToSit", "kWaitingForSitAnim", "kIsSitting", "kWantToStand", "kWantToSleep", "kWaitingForSleepAnim", "kIsSleeping", "kWantToWake" };
		constexpr std::string_view kFlying[] = { "kNone", "kTakeOff", "kCruising", "kHovering", "kLanding", "kPerching", "kAction" };
		constexpr std::string_view kLife[] = { "kAlive", "kDying", "kDead", "kUnconcious", "kReanimate", "kRecycle", "kRestrained", "kEssentialDown", "kBleedout" };
		constexpr std::string_view kKnock[] = { "kNormal", "kExplode", "kExplodeLeadIn", "kOut", "kOutLeadIn", "kQueued", "kGetUp", "kDown" };
		// Entry 7 must keep its slot so that "kBowDraw" stays at 8 and "kFire" at 15.
		constexpr std::string_view kAttack[] = { "kNone", "kDraw", "kSwing", "kHit", "kNextAttack", "kFollowThrough", "kBash", "", "kBowDraw", "kBowAttached", "kBowDrawn", "kBowReleasing", "kBowReleased", "kBowNextAttack", "kBowFollowThrough", "kFire" };
		constexpr std::string_view kWeapon[] = { "kSheathed", "kWantToDraw", "kDrawing", "kDrawn", "kWantToSheathe", "kSheathing" };
		constexpr std::string_view kMovement[] = { "HighLevelAnimationDriven", "HighLevelMotionDrivenControlsDriven", "HighLevelMotionDriven", "HighLevelMotionDrivenFlying", "HighLevelAllowRotation", "HighLevelAllowRotationControlsDriven", "NodeFollower", "HighLevelMotionDrivenDirectControl", "HighLevelMotionDrivenPlannerDirectControl", "HighLevelAllowRotationDirectControl", "LowLevelMotionDrivenGround", "LowLevelMotionDrivenFlying", "HighLevelMotionDrivenStaticPath", "HighLevelMotionDrivenKeepOffsetFromActor", "HighLevelMotionDrivenControlsDrivenMount" };

		// N is deduced from the array passed in, so a table can grow without a separate length to
		// keep in step.
		template <std::size_t N>
		std::string_view Lookup(const std::string_view (&names)[N], std::uint64_t value)
		{
			// For kWeapon N is 6: value 5 gives "kSheathing", value 6 gives the empty view.
			return value < N ? names[value] : std::string_view();
		}
	}

	std::string_view FormTypeName(std::uint32_t type) { return Lookup(kFormTypes, type); }

	std::string_view MovementStateName(std::int32_t state)
	{
		// Negative states are answered before the cast, which would turn -1 into a huge unsigned
		// number.
		return state < 0 ? std::string_view() : Lookup(kMovement, static_cast<std::uint64_t>(state));
	}

	std::string_view StateName(StateKind kind, std::uint32_t value)
	{
		switch (kind) {
		case StateKind::Bool:
			return value != 0 ? "true" : "false";
		case StateKind::SitSleep:
			return Lookup(kSitSleep, value);
		case StateKind::Flying:
			return Lookup(kFlying, value);
		case StateKind::Life:
			return Lookup(kLife, value);
		case StateKind::Knock:
			return Lookup(kKnock, value);
		case StateKind::Attack:
			return Lookup(kAttack, value);
		case StateKind::Weapon:
			return Lookup(kWeapon, value);
		}
		// Reached by a kind outside the enumerators, since each case above returns.
		return {};
	}
}
