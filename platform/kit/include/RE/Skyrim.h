#pragma once
// Everything of the game that the kit describes.

#include "RE/BSFixedString.h"
#include "RE/BSLock.h"
#include "RE/BSTArray.h"
#include "RE/ExtraDataList.h"
#include "RE/FormTypes.h"
#include "RE/IDs.h"
#include "RE/Memory.h"
#include "RE/NiObject.h"
#include "RE/PlayerCamera.h"
#include "RE/Sky.h"
#include "RE/TES.h"
#include "RE/TESDataHandler.h"
#include "RE/TESForm.h"
#include "RE/TESObjectREFR.h"
#include "RE/VCall.h"
#include "REL/Relocation.h"
