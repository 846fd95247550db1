// What every scene object of the game does: destroy itself at count 0,
// register itself and what it owns with a stream; what nodes do with their
// children and named objects with their extra data; the game's world
// transform update.
#include "scene/Objects.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "world/WorldParts.h"
#include "scene/SceneParts.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		const void* F(auto function) { return reinterpret_cast<const void*>(function); }

		// The caller vouches that a T really lies at this byte offset; nothing checks it.
		template <class T>
		T& At(RE::NiObject* object, std::uint32_t offset)
		{
			return *reinterpret_cast<T*>(reinterpret_cast<std::uint8_t*>(object) + offset);
		}

		void Release(RE::NiObject* object)
		{
			if (object != nullptr) {
				object->DecRefCount();
			}
		}

		// Releases what the object counts, its last field first: a skin's
		// bones before its data, whose count says how many there are.
		void ReleaseFields(RE::NiObject* object, GameClass type)
		{
			const std::vector<Field>& fields = FieldsOf(type);
			for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
				const Field& field = *it;
				switch (field.kind) {
				// Plain bytes and uncounted links hold nothing to give back.
				case FieldKind::Bytes:
				case FieldKind::Ref:
					break;
				case FieldKind::String:
					SetGameString(At<RE::BSFixedString>(object, field.offset), nullptr);
					break;
				case FieldKind::Owned:
				case FieldKind::Shared:
					// The field is emptied before the count drops, so code that runs during the
					// target's destruction finds null here and not a pointer to a dying object.
					Release(std::exchange(At<RE::NiObject*>(object, field.offset), nullptr));
					break;
				case FieldKind::Children: {
					auto& children = At<RE::NiTObjectArray<RE::NiAVObject>>(object, field.offset);
					for (std::uint16_t i = 0; i < children.size; ++i) {
						if (RE::NiAVObject* child = children.data[i]) {
							// A child may outlive its parent when someone else holds a count. Its
							// parent link is not counted, so it has to be cleared before this
							// node's memory goes.
							child->parent = nullptr;
							Release(child);
						}
					}
					HeapFree(children.data);
					children = {};
					break;
				}
				case FieldKind::ExtraList: {
					auto* named = static_cast<RE::NiObjectNET*>(object);
					for (std::uint16_t i = 0; i < named->extraCount; ++i) {
						Release(named->extra[i]);
					}
					HeapFree(named->extra);
					named->extra = nullptr;
					named->extraCount = named->extraCapacity = 0;
					break;
				}
				case FieldKind::BoneList: {
					auto* skin = static_cast<RE::NiSkinInstance*>(object);
					// The list carries no length of its own; the skin data says how many bones
					// there are. That is why the data must still be in place when this case runs.
					const std::uint32_t bones = skin->skinData != nullptr ? skin->skinData->bones : 0;
					for (std::uint32_t i = 0; i < bones && skin->bones != nullptr; ++i) {
						Release(skin->bones[i]);
					}
					HeapFree(skin->bones);
					skin->bones = nullptr;
					break;
				}
				case FieldKind::Record:
					HeapFree(std::exchange(At<std::uint8_t*>(object, field.offset), nullptr));
					break;
				case FieldKind::Physics:
					FreePhysicsBody(std::exchange(At<RE::hkpRigidBody*>(object, field.offset), nullptr));
					break;
				case FieldKind::Array: {
					auto& array = At<RE::BSTArray<RE::NiObject*>>(object, field.offset);
					for (RE::NiObject* entry : array) {
						Release(entry);
					}
					HeapFree(array.data);
					array.data = nullptr;
					array.capacity = array.size = 0;
					break;
				}
				case FieldKind::ObjectArray: {
					auto& array = At<RE::NiTObjectArray<RE::NiObject>>(object, field.offset);
					for (std::uint16_t i = 0; i < array.size; ++i) {
						Release(array.data[i]);
					}
					HeapFree(array.data);
					array.data = nullptr;
					array.capacity = array.size = array.freeIndex = 0;
					break;
				}
				case FieldKind::ShortArray: {
					auto*& data = At<RE::NiObject**>(object, field.offset);
					// This kind is a bare pointer with a 16-bit count 8 bytes after it: a field at
					// offset 0x100 has its count at 0x108.
					for (std::uint16_t i = 0; i < At<std::uint16_t>(object, field.offset + 8); ++i) {
						Release(data[i]);
					}
					HeapFree(std::exchange(data, nullptr));
					At<std::uint16_t>(object, field.offset + 8) = 0;
					break;
				}
				case FieldKind::Records:
					// The records are one block and hold no counted objects, so the block is freed
					// without a walk; the 32-bit count 8 bytes on is then zeroed.
					HeapFree(std::exchange(At<void*>(object, field.offset), nullptr));
					At<std::uint32_t>(object, field.offset + 8) = 0;
					break;
				case FieldKind::Material:
					// Materials are released through their own type's DecRefCount, not through
					// Release, which takes scene objects.
					if (auto* material = std::exchange(At<RE::BSShaderMaterial*>(object, field.offset), nullptr)) {
						material->DecRefCount();
					}
					break;
				case FieldKind::Boxed:
					HeapFree(std::exchange(At<void*>(object, field.offset), nullptr));
					break;
				case FieldKind::Texture:
					Release(std::exchange(At<RE::NiObject*>(object, field.offset), nullptr));
					break;
				case FieldKind::MaterialLink:
					break;  // only a load's pending link
				}
			}
		}

		void Destroy(RE::NiObject* object) { DestroyObject(object); }

		RE::BSFadeNode* NotAFadeNode(RE::NiObject*) { return nullptr; }
		RE::NiObject* NotARigidBody(RE::NiObject*) { return nullptr; }

		// The object, then what it owns or shares, each once.
		bool RegisterStreamables(RE::NiObject* object, RE::NiStream* stream)
		{
			// Registering before the walk gives an owner a lower index than anything first reached
			// through it. It also stops the recursion: a property shared by two geometries is
			// walked at the first visit, and the second ends here with false.
			if (!stream->RegisterSaveObject(object)) {
				return false;
			}
			for (const Field& field : FieldsOf(ClassOf(object))) {
				switch (field.kind) {
				case FieldKind::Owned:
				case FieldKind::Shared:
					if (auto* target = At<RE::NiObject*>(object, field.offset)) {
						RE::RegisterStreamables(target, stream);
					}
					break;
				case FieldKind::Children:
				case FieldKind::ObjectArray: {
					// Child lists are read through the general object array, so one loop serves
					// both kinds.
					const auto& array = At<RE::NiTObjectArray<RE::NiObject>>(object, field.offset);
					for (std::uint16_t i = 0; i < array.size; ++i) {
						if (array.data[i] != nullptr) {
							RE::RegisterStreamables(array.data[i], stream);
						}
					}
					break;
				}
				case FieldKind::ExtraList: {
					const auto* named = static_cast<RE::NiObjectNET*>(object);
					for (std::uint16_t i = 0; i < named->extraCount; ++i) {
						if (named->extra[i] != nullptr) {
							RE::RegisterStreamables(named->extra[i], stream);
						}
					}
					break;
				}
				case FieldKind::Array:
					for (RE::NiObject* entry : At<RE::BSTArray<RE::NiObject*>>(object, field.offset)) {
						if (entry != nullptr) {
							RE::RegisterStreamables(entry, stream);
						}
					}
					break;
				case FieldKind::ShortArray:
					for (std::uint16_t i = 0; i < At<std::uint16_t>(object, field.offset + 8); ++i) {
						if (RE::NiObject* entry = At<RE::NiObject**>(object, field.offset)[i]) {
							RE::RegisterStreamables(entry, stream);
						}
					}
					break;
				case FieldKind::Material:
					// The material is written inside its owner; what it links to is registered.
					if (auto* material = At<RE::NiObject*>(object, field.offset)) {
						// The material itself gets no block. Only its owned and shared targets are
						// followed, such as a texture set; its other fields are left to the
						// owner's payload.
						for (const Field& own : FieldsOf(ClassOf(material))) {
							if (own.kind == FieldKind::Owned || own.kind == FieldKind::Shared) {
								if (auto* target = At<RE::NiObject*>(material, own.offset)) {
									RE::RegisterStreamables(target, stream);
								}
							}
						}
					}
					break;
				// The remaining kinds, among them uncounted links, strings and raw records, add no
				// blocks of their own.
				default:
					break;
				}
			}
			return true;
		}

		// The game's own skin registration: the instance, its data, partition
		// and root parent; its bones are left to whoever saves the skeleton.
		bool RegisterSkinInstance(RE::NiSkinInstance* skin, RE::NiStream* stream)
		{
			if (!stream->RegisterSaveObject(skin)) {
				return false;
			}
			// A fixed list takes the place of the field walk: the root parent is included, and the
			// bones are left out.
			for (RE::NiObject* part : { static_cast<RE::NiObject*>(skin->skinData), static_cast<RE::NiObject*>(skin->skinPartition),
					 static_cast<RE::NiObject*>(skin->rootParent) }) {
				if (part != nullptr) {
					RE::RegisterStreamables(part, stream);
				}
			}
			return true;
		}

		// Puts the child in the first empty slot when asked, otherwise at the end: with children
		// A, null, B the new child goes to slot 1 or to slot 3. The node ends up holding one count
		// on the child.
		void AttachChildSlot(RE::NiNode* node, RE::NiAVObject* child, bool firstAvailable)
		{
			if (child == nullptr) {
				return;
			}
			child->IncRefCount();  // before a detach from its old parent can drop its last count
			// Has to happen before a slot is chosen, because the old parent may be this same node
			// and its list then shrinks. Attaching A again to a node holding A, B first leaves B,
			// then gives B, A.
			if (child->parent != nullptr) {
				child->parent->DetachChild(child);
			}
			auto& children = node->children;
			std::uint16_t slot = children.size;
			if (firstAvailable) {
				for (std::uint16_t i = 0; i < children.size; ++i) {
					if (children.data[i] == nullptr) {
						slot = i;
						break;
					}
				}
			}
			// Only an append changes the size; filling a gap leaves size and free index alone.
			if (slot == children.size) {
				GrowForOne(children.data, children.size, children.capacity, std::uint16_t{ 4 });
				++children.size;
				children.freeIndex = children.size;
			}
			children.data[slot] = child;
			child->parent = node;
		}

		void DetachChildSlot(RE::NiNode* node, RE::NiAVObject* child)
		{
			auto& children = node->children;
			auto* end = children.data + children.size;
			auto* found = std::find(children.data, end, child);
			// Null is refused by name because the search would otherwise match an empty slot and
			// remove it.
			if (child == nullptr || found == end) {
				return;
			}
			// Later children move down one place, so detaching A from A, B, C leaves B, C with a
			// size of 2. Indices a caller remembered for later siblings are no longer right.
			std::copy(found + 1, end, found);
			--children.size;
			// The slot the last child left holds nothing: whoever walks the
			// whole storage finds no stale pointer there.
			children.data[children.size] = nullptr;
			children.freeIndex = children.size;
			// The parent link is cleared while the child is certain to exist; dropping the count
			// on the next line may destroy it.
			child->parent = nullptr;
			child->DecRefCount();
		}

		const Slot kObjectSlots[] = {
			{ RE::NiObject::kDestroy, F(&Destroy) },
			{ RE::NiObject::kAsFadeNode, F(&NotAFadeNode) },
			{ RE::NiObject::kAsRigidBody, F(&NotARigidBody) },
			{ RE::NiObject::kRegisterStreamables, F(&RegisterStreamables) },
		};
		const Slot kNodeSlots[] = {
			{ RE::NiObject::kAttachChild, F(&AttachChildSlot) },
			{ RE::NiObject::kDetachChild, F(&DetachChildSlot) },
		};
		// Names the same slot as the general table does, with the registration that leaves the
		// bones out.
		const Slot kSkinSlots[] = { { RE::NiObject::kRegisterStreamables, F(&RegisterSkinInstance) } };

		// The starting transform for scene objects. The scale has to be 1, since Combine
		// multiplies scales and a zero would shrink everything below the object to a point.
		constexpr RE::NiTransform kIdentity{ { { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } } }, { 0, 0, 0 }, 1.0f };

	}

	// The transform product: `a` applied after `b`.
	RE::NiTransform Combine(const RE::NiTransform& a, const RE::NiTransform& b)
	{
		// Starts from zeros because the loops below add into each entry.
		RE::NiTransform out{};
		for (int r = 0; r < 3; ++r) {
			for (int c = 0; c < 3; ++c) {
				for (int k = 0; k < 3; ++k) {
					out.rotate.entry[r][c] += a.rotate.entry[r][k] * b.rotate.entry[k][c];
				}
			}
		}
		const float t[3] = { b.translate.x, b.translate.y, b.translate.z };
		float rt[3] = {};
		for (int r = 0; r < 3; ++r) {
			for (int k = 0; k < 3; ++k) {
				rt[r] += a.rotate.entry[r][k] * t[k];
			}
		}
		// The translation of `b` is rotated and scaled by `a` before a's own is added. Without
		// rotation, a scale of 2 and translation (10, 0, 0) in `a` with (1, 0, 0) and a scale of 3
		// in `b` give (12, 0, 0) and a scale of 6.
		out.translate = { a.scale * rt[0] + a.translate.x, a.scale * rt[1] + a.translate.y, a.scale * rt[2] + a.translate.z };
		out.scale = a.scale * b.scale;
		return out;
	}

	void DestroyObject(RE::NiObject* object)
	{
		// Runs before the lock is taken, because a release can drop another object's last count
		// and come back into this function; the mutex is not recursive and would be locked twice
		// by one thread. It also means that objects destroyed through their owner are recorded
		// before the owner.
		ReleaseFields(object, ClassOf(object));
		{
			// An object goes on whichever thread drops its last count.
			static std::mutex recording;
			std::lock_guard guard(recording);
			TheWorld().destroyedSceneObjects.push_back(object);
		}
		// Comes last. The address recorded above then serves only to tell which object went and
		// must not be read through.
		HeapFree(object);
	}

	std::span<const Slot> ObjectSlots() { return kObjectSlots; }

	std::span<const Slot> ClassSlots(GameClass type)
	{
		// The match is exact, not by inheritance: FadeNode and DismemberSkinInstance go to the
		// default. Whoever wants inherited slots has to ask for the base class as well.
		switch (type) {
		case GameClass::Node:
			return kNodeSlots;
		case GameClass::SkinInstance:
			return kSkinSlots;
		default:
			return MaterialSlots(type);
		}
	}

	// Sets the starting values that differ from zero. The tests are separate and add up: one
	// object can match several of them, as a world object gets both a body and a record.
	void ConstructObject(RE::NiObject* object, GameClass type)
	{
		if (IsA(type, GameClass::AVObject)) {
			auto* av = static_cast<RE::NiAVObject*>(object);
			av->local = kIdentity;
			av->world = kIdentity;
		}
		if (type == GameClass::Camera) {
			static_cast<RE::NiCamera*>(object)->viewFrustum = { -0.5774f, 0.5774f, 0.3248f, -0.3248f, 15.0f, 100000.0f, false, {} };
		}
		if (IsA(type, GameClass::ShaderMaterial)) {
			// The material is reached by reinterpreting the pointer, so it has to start at the
			// object's first byte.
			auto* material = reinterpret_cast<RE::BSShaderMaterial*>(object);
			// Both scale pairs start at 1; zero would map every texture coordinate to one point.
			material->uvScale[0] = material->uvScale[1] = { 1.0f, 1.0f };
			if (IsA(type, GameClass::LightingMaterial)) {
				auto* lighting = static_cast<RE::BSLightingShaderMaterialBase*>(material);
				lighting->alpha = 1.0f;
				lighting->textureClampMode = 3;
			}
		}
		if (IsA(type, GameClass::WorldObject)) {
			static_cast<HavokObject*>(object)->body = NewPhysicsBody();
		}
		if (IsA(type, GameClass::WorldObject) || IsA(type, GameClass::Shape)) {
			// Every world object and shape gets a record of kCinfoRecordSize bytes here, which
			// NewRigidBody and NewHavokShape rely on when they fill it.
			static_cast<HavokObject*>(object)->record = static_cast<std::uint8_t*>(HeapAllocate(kCinfoRecordSize));
		}
	}

	// Passing false puts the child at the end, even when an earlier slot is empty.
	void AttachChild(RE::NiNode* node, RE::NiAVObject* child) { node->AttachChild(child, false); }

	namespace
	{
		// Both of the game's counted arrays grow the same way; only their
		// count words differ in width.
		template <class Array>
		void AppendCountedEntry(Array& array, RE::NiObject* entry)
		{
			using Count = decltype(array.capacity);
			// Capacity goes 0, 4, 8, 16, so the fifth entry moves four pointers into a new block
			// of eight. The pointers move with the counts they stand for, and no count changes.
			// The cast brings the doubled value back to the array's own count width.
			if (array.size == array.capacity) {
				const Count grown = array.capacity == 0 ? Count{ 4 } : static_cast<Count>(array.capacity * 2);
				auto* data = static_cast<RE::NiObject**>(HeapAllocate(sizeof(void*) * grown));
				std::copy_n(array.data, array.size, data);
				HeapFree(array.data);
				array.data = data;
				array.capacity = grown;
			}
			// A null entry is stored as a placeholder and takes no count; the release and
			// registration walks skip it.
			if (entry != nullptr) {
				entry->IncRefCount();
			}
			array.data[array.size++] = entry;
		}
	}

	void AppendCounted(RE::BSTArray<RE::NiObject*>& array, RE::NiObject* entry) { AppendCountedEntry(array, entry); }

	void AppendCounted(RE::NiTObjectArray<RE::NiObject>& array, RE::NiObject* entry)
	{
		AppendCountedEntry(array, entry);
		// This array type also has a free index, which is kept equal to the size here as in the
		// attach and detach slots.
		array.freeIndex = array.size;
	}

	// There is no capacity word to consult, so each append allocates anew: with a count of 3 it
	// makes room for four pointers, copies three and frees the old block. Any copy of the old data
	// pointer is dead after the call.
	void AppendCounted(RE::NiObject**& data, std::uint16_t& count, RE::NiObject* entry)
	{
		auto* grown = static_cast<RE::NiObject**>(HeapAllocate(sizeof(void*) * (count + 1u)));
		std::copy_n(data, count, grown);
		HeapFree(data);
		data = grown;
		if (entry != nullptr) {
			entry->IncRefCount();
		}
		data[count++] = entry;
	}

	void AddExtraData(RE::NiObjectNET* object, RE::NiExtraData* extra)
	{
		GrowForOne(object->extra, object->extraCount, object->extraCapacity, std::uint16_t{ 2 });
		// The count belongs to the list and is given back when the owner's fields are released.
		// The extra data must not be null.
		extra->IncRefCount();
		object->extra[object->extraCount++] = extra;
	}

	// Takes the parent's world transform as it stands, so a call must start at the topmost object
	// that changed. Each object is updated before its children, which then read the new value:
	// under a parent at x = 10 with scale 1 and no rotation, a local x of 2 becomes 12.
	void UpdateWorldTransforms(RE::NiAVObject* object)
	{
		object->world = object->parent != nullptr ? Combine(object->parent->world, object->local) : object->local;
		const GameClass type = ClassOf(object);
		// Count means that the object's class is not known, so it is sorted out before IsA is
		// asked; such an object gets its own transform and no walk.
		if (type != GameClass::Count && IsA(type, GameClass::Node)) {
			const auto& children = static_cast<RE::NiNode*>(object)->children;
			for (std::uint16_t i = 0; i < children.size; ++i) {
				if (children.data[i] != nullptr) {
					UpdateWorldTransforms(children.data[i]);
				}
			}
		}
	}

	// ---- helpers that make objects with one count held ------------------

	namespace
	{
		// The count taken here belongs to the caller, who has to drop it. Attaching the object
		// elsewhere adds a further count and does not use this one up.
		template <class T>
		T* Held(GameClass type)
		{
			T* object = New<T>(type);
			object->IncRefCount();
			return object;
		}

		// Gives neighbouring bytes different values, so a shifted or missing byte shows in a
		// comparison. Index 0 holds 1 and index 1 holds 8; values wrap at 256, so index 37 would
		// give 260 and hold 4.
		void FillRecord(std::uint8_t* record)
		{
			for (std::size_t i = 0; i < kCinfoRecordSize; ++i) {
				record[i] = static_cast<std::uint8_t>(i * 7 + 1);
			}
		}
	}

	RE::NiNode* NewNode(bool fadeNode) { return Held<RE::NiNode>(fadeNode ? GameClass::FadeNode : GameClass::Node); }

	RE::NiSkinData* NewSkinData(std::uint32_t bones)
	{
		auto* data = Held<RE::NiSkinData>(GameClass::SkinData);
		// More than a label: NewSkinInstance sizes its bone list by this number, and ReleaseFields
		// walks that list by it.
		data->bones = bones;
		return data;
	}

	RE::NiSkinPartition* NewSkinPartition() { return Held<RE::NiSkinPartition>(GameClass::SkinPartition); }

	RE::NiSkinInstance* NewSkinInstance(bool dismember, RE::NiSkinData* data, RE::NiSkinPartition* partition,
		RE::NiAVObject* rootParent, const std::vector<RE::NiAVObject*>& bones)
	{
		auto* skin = Held<RE::NiSkinInstance>(dismember ? GameClass::DismemberSkinInstance : GameClass::SkinInstance);
		skin->skinData = data;
		skin->skinPartition = partition;
		// The skin takes its own counts on the data and the partition, so the caller still holds,
		// and still has to drop, the ones from making them. The root parent below is stored
		// without a count.
		for (RE::NiObject* counted : { static_cast<RE::NiObject*>(data), static_cast<RE::NiObject*>(partition) }) {
			if (counted != nullptr) {
				counted->IncRefCount();
			}
		}
		skin->rootParent = rootParent;
		// Room for as many bones as the data says, whatever the list holds.
		const std::size_t room = std::max<std::size_t>(bones.size(), data != nullptr ? data->bones : 0) + 1;
		// With three bones in the list and five in the data, the room is max(3, 5) + 1 = 6
		// pointers. The data's number matters because the release loop goes by it and not by the
		// list.
		skin->bones = static_cast<RE::NiAVObject**>(HeapAllocate(sizeof(void*) * room));
		std::copy(bones.begin(), bones.end(), skin->bones);
		// Each bone in the list is counted once per appearance, to match the release that walks
		// the slots one by one.
		for (RE::NiAVObject* bone : bones) {
			if (bone != nullptr) {
				bone->IncRefCount();
			}
		}
		return skin;
	}

	RigidBodyObject* NewRigidBody()
	{
		auto* body = Held<RigidBodyObject>(GameClass::RigidBody);
		FillRecord(body->record);
		return body;
	}

	HavokObject* NewHavokShape(HavokShape kind)
	{
		// The kind is used as a distance from ShapeZeroRecord, so a kind of 2 gives the class two
		// places after it. The shape classes therefore have to stay together in GameClass, in the
		// same order as in HavokShape.
		auto* shape = Held<HavokObject>(static_cast<GameClass>(static_cast<std::size_t>(GameClass::ShapeZeroRecord) + static_cast<std::size_t>(kind)));
		FillRecord(shape->record);
		return shape;
	}
}
