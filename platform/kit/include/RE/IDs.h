#pragma once
// Address-library ids of the game functions, globals and virtual tables that
// the kit itself reaches. The game registers each of them in its image.
// Ids marked "kit" are the kit's own choice: the game's function exists but no
// published table names its id.

#include <cstdint>

namespace RE::ID
{
	// Forms and the form store.
	inline constexpr std::uint64_t GameForm_LookupByFormID = 514351;
	inline constexpr std::uint64_t GameForm_LookupByFormIDLock = 514360;  // the lookup's map lock
	inline constexpr std::uint64_t g_FormDataStore = 514141;

	// Sky.
	inline constexpr std::uint64_t GetSkyState = 13789;
	inline constexpr std::uint64_t SkyState_ForceWeather = 25696;
	inline constexpr std::uint64_t SkyState_Refresh = 25695;
	inline constexpr std::uint64_t SkyState_GetSunriseBeginHour = 900101;  // kit
	inline constexpr std::uint64_t SkyState_GetSunriseEndHour = 900102;    // kit
	inline constexpr std::uint64_t SkyState_GetSunsetBeginHour = 900103;   // kit
	inline constexpr std::uint64_t SkyState_GetSunsetEndHour = 900104;     // kit
	inline constexpr std::uint64_t SkyState_GetDawnHour = 900105;          // kit
	inline constexpr std::uint64_t SkyState_GetDuskHour = 900106;          // kit
	inline constexpr std::uint64_t g_SunriseEndHour = 515517;
	inline constexpr std::uint64_t g_SunsetBeginHour = 515518;
	inline constexpr std::uint64_t g_Calendar = 514287;

	// World, player and camera.
	inline constexpr std::uint64_t g_PlayerRef = 517014;
	inline constexpr std::uint64_t g_TES = 516923;
	inline constexpr std::uint64_t g_PlayerCameraState = 514642;
	inline constexpr std::uint64_t TESObjectREFR_Enable = 19373;
	inline constexpr std::uint64_t TESObjectREFR_MoveTo = 56227;
	inline constexpr std::uint64_t TESObjectREFR_SetScale = 19239;
	inline constexpr std::uint64_t TESObjectREFR_Delete = 900201;  // kit: a reference whose last count is gone
	inline constexpr std::uint64_t WorldSpace_LookupCell = 20026;
	inline constexpr std::uint64_t g_EditorIDFormMap = 514352;

	// The overhead shot: the game's calls and switches around it, and its
	// render-target manager's save.
	inline constexpr std::uint64_t g_OverheadClearTarget = 514178;
	inline constexpr std::uint64_t g_OverheadGateFlag = 514184;
	inline constexpr std::uint64_t OverheadShot_CameraCall = 49863;
	inline constexpr std::uint64_t OverheadShot_GatedCall = 13224;
	inline constexpr std::uint64_t OverheadShot_PlayerCall90 = 36602;
	inline constexpr std::uint64_t OverheadShot_PlayerCall0 = 36248;
	inline constexpr std::uint64_t g_RenderTargetManager = 524907;
	inline constexpr std::uint64_t RenderTargetManager_SaveToFile = 75522;

	// Actors.
	inline constexpr std::uint64_t g_ActorValueList = 514139;
	inline constexpr std::uint64_t Actor_EvaluatePackage = 36407;

	// Game heap.
	inline constexpr std::uint64_t GetGameHeap = 11045;
	inline constexpr std::uint64_t GameHeap_Allocate = 66859;
	inline constexpr std::uint64_t GameHeap_Free = 66861;

	// Game strings.
	inline constexpr std::uint64_t BSFixedString_Set = 67819;
	inline constexpr std::uint64_t BSFixedString_Release = 67847;

	// Reader/writer locks of extra-data lists.
	inline constexpr std::uint64_t RWLock_LockRead = 66976;
	inline constexpr std::uint64_t RWLock_UnlockRead = 66982;
	inline constexpr std::uint64_t RWLock_LockWrite = 66977;
	inline constexpr std::uint64_t RWLock_UnlockWrite = 66983;
	inline constexpr std::uint64_t ExtraDataList_Add = 12176;

	// Scene objects.
	inline constexpr std::uint64_t NiAVObject_UpdateNode = 68900;
	inline constexpr std::uint64_t NiRTTI_NiNode = 523900;
	inline constexpr std::uint64_t NiRTTI_NiAVObject = 523895;
	inline constexpr std::uint64_t NiRTTI_BSTriShape = 523928;
	inline constexpr std::uint64_t NiRTTI_NiParticleSystem = 524465;
	inline constexpr std::uint64_t NiRTTI_NiPSysModifier = 524478;
	inline constexpr std::uint64_t NiRTTI_NiPSysSpawnModifier = 524526;
	inline constexpr std::uint64_t NiParticleSystem_AddModifier = 72799;
	inline constexpr std::uint64_t UpdateSkip_Set = 73170;
	inline constexpr std::uint64_t AirFrictionDirection_Set = 73098;
	inline constexpr std::uint64_t FieldDirection_Set = 73445;
	inline constexpr std::uint64_t GameTexture_Load = 98986;
	inline constexpr std::uint64_t g_ClassFactoryMap = 523904;  // a pointer to the map

	// Combat behaviour trees.
	inline constexpr std::uint64_t GetCombatBehaviorTrees = 32551;

	// The NIF stream.
	inline constexpr std::uint64_t NiStream_Construct = 68971;
	inline constexpr std::uint64_t NiStream_VTable = 286064;

	// What the game's frame draws: object types, water, grass, distant (LOD)
	// nodes, effects, and the render passes it has queued.
	inline constexpr std::uint64_t g_ObjectTypeHiddenMask = 514793;
	inline constexpr std::uint64_t TES_SetObjectTypeVisible = 13197;
	inline constexpr std::uint64_t g_WaterSystem = 514290;
	inline constexpr std::uint64_t Water_SetVisible = 31392;
	inline constexpr std::uint64_t WaterSystem_SetState = 31409;
	inline constexpr std::uint64_t g_GrassState = 514292;
	inline constexpr std::uint64_t g_GrassFadeDistance = 501109;
	inline constexpr std::uint64_t g_GrassFadeOffset = 501111;
	inline constexpr std::uint64_t TES_EnableGrass = 13190;
	inline constexpr std::uint64_t TES_DisableGrass = 13191;
	inline constexpr std::uint64_t Grass_ApplyFadeDistances = 99914;
	inline constexpr std::uint64_t g_TreeLODNode = 516170;
	inline constexpr std::uint64_t g_WaterLODNode = 516171;
	inline constexpr std::uint64_t g_LandLODNode = 516172;
	inline constexpr std::uint64_t g_ObjectsLODNode = 516173;
	inline constexpr std::uint64_t g_CloudsLODNode = 516174;
	inline constexpr std::uint64_t g_FogEnabled = 528125;
	inline constexpr std::uint64_t g_VolumetricLightingEnabled = 527940;
	inline constexpr std::uint64_t g_EndOfFrameImageSpaceEnabled = 513299;
	inline constexpr std::uint64_t g_RenderPassPools = 528206;
	inline constexpr std::uint64_t g_MainState = 516943;

	// Cameras: the free camera's state and input handler tables, and the
	// game's rotation maths.
	inline constexpr std::uint64_t FreeCameraState_VTable = 267814;
	inline constexpr std::uint64_t FreeCameraInputHandler_VTable = 267815;
	inline constexpr std::uint64_t Matrix_FromEulerAngles = 68886;
	inline constexpr std::uint64_t Quaternion_FromMatrix = 69467;

	// Game code, tables and switches that the plug-in's hooks patch. The names
	// of the functions holding the patched calls are the kit's: they say what
	// the game's code does there.
	inline constexpr std::uint64_t Main_Quit = 35545;                     // calls the quit-time save at +0x35
	inline constexpr std::uint64_t BSShader_BeginTechnique = 101341;      // begins with a jump to its body
	inline constexpr std::uint64_t Renderer_SetVertexShader = 75550;
	inline constexpr std::uint64_t Renderer_SetPixelShader = 75555;

	// The renderer's state and what shader records are made of.
	inline constexpr std::uint64_t g_RendererState = 524729;          // its first member is the Direct3D 11 device
	inline constexpr std::uint64_t LightingShader_GetDefines = 101631;  // (descriptor, next free macro) appends and ends the list
	inline constexpr std::uint64_t g_VSPerTechniqueBuffers = 524755;
	inline constexpr std::uint64_t g_VSPerMaterialBuffers = 524757;
	inline constexpr std::uint64_t g_VSPerGeometryBuffers = 524759;
	inline constexpr std::uint64_t g_PSPerTechniqueBuffers = 524761;
	inline constexpr std::uint64_t g_PSPerMaterialBuffers = 524763;
	inline constexpr std::uint64_t g_PSPerGeometryBuffers = 524765;
	inline constexpr std::uint64_t g_VSConstantScratch = 524965;
	inline constexpr std::uint64_t g_PSConstantScratch = 524967;
	inline constexpr std::uint64_t TESObjectREFR_Set3D = 12880;           // calls the fade-node set-up at +0x1F6
	inline constexpr std::uint64_t MoveReferenceToCell = 39365;           // calls the cell move at +0x26A
	inline constexpr std::uint64_t CallFlag_Apply = 18368;                // calls with a flag at +0x2D8
	inline constexpr std::uint64_t bhkRigidBody_SaveBinary = 75964;       // calls the construction-record save at +0xE8
	inline constexpr std::uint64_t bhkShape_SaveBinary = 76793;           // calls the construction-record save at +0x45
	inline constexpr std::uint64_t NiSkinInstance_VTable = 286216;
	inline constexpr std::uint64_t BSDismemberSkinInstance_VTable = 286217;
	inline constexpr std::uint64_t TESWaterForm_VTable = 235712;
	inline constexpr std::uint64_t StreamLoad_FlagObject_VTable = 287805;   // its NIF load sets a flag word at 0x18
	inline constexpr std::uint64_t StreamLoad_ByteObject_VTable = 232007;   // its NIF load sets a byte at 0x32
	inline constexpr std::uint64_t TESObjectREFR_AnimationEventSinkVTable = 235513;  // slot 1 handles an animation event
	inline constexpr std::uint64_t TESObjectREFR_GraphHolderVTable = 235514;         // slot 1 sends an event to the graph
	inline constexpr std::uint64_t MovementControllerNPC_VTable = 262514;            // slot 20 handles a movement message
	inline constexpr std::uint64_t AnimationEvent_Deliver = 36972;   // calls the reference's event handler at +0x22
	inline constexpr std::uint64_t GraphHolder_Notify = 37020;       // begins with a jump to the notify body
	inline constexpr std::uint64_t ActorMediator_Perform = 40551;    // jumps to the mediator's process at +0x0A
	inline constexpr std::uint64_t ActorMediator_Request = 37997;    // calls the mediator's process at +0x36
	inline constexpr std::uint64_t g_StartupSwitch = 513195;
	inline constexpr std::uint64_t g_HDREnabled = 513463;
	inline constexpr std::uint64_t g_ImageSpaceState = 527731;

	// Run-time type records of the Havok shape classes whose construction
	// records the NIF save writes field by field.
	inline constexpr std::uint64_t NiRTTI_ShapeZeroRecord = 525198;     // 32 zero bytes, no record
	inline constexpr std::uint64_t NiRTTI_ShapeFourWords = 525217;
	inline constexpr std::uint64_t NiRTTI_ShapeTwoWords = 525207;
	inline constexpr std::uint64_t NiRTTI_ShapeTwoWordsAlt = 525261;
	inline constexpr std::uint64_t NiRTTI_ShapeOneWord = 525221;
	inline constexpr std::uint64_t NiRTTI_ShapeTwoWordsTail = 525142;

	// Input.
	inline constexpr std::uint64_t g_InputEventSource = 516574;
	inline constexpr std::uint64_t g_InputControlState = 514705;

	// Picking and reference handles.
	inline constexpr std::uint64_t PickReferencesAtCursor = 50162;
	inline constexpr std::uint64_t g_PickCursor = 517043;
	inline constexpr std::uint64_t LookupReferenceByHandle = 12204;

	// Water.
	inline constexpr std::uint64_t g_WaterCellManager = 514289;
	inline constexpr std::uint64_t WaterCell_Refresh = 31230;

	// Run-time type records of the two scene-object classes that carry a name.
	inline constexpr std::uint64_t NiRTTI_NiObjectNET = 523910;
	inline constexpr std::uint64_t NiRTTI_NiExtraData = 523948;
}
