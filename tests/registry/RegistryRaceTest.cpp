// Editors run on one thread while another thread's lookups add classes.
#include <gtest/gtest.h>

#include <Utils/ClassRegistry.h>

#include <atomic>
#include <thread>

#include "SyntheticClasses.h"

namespace
{
	// Runs editors on one thread while another adds classes to the same registry. Outer is bound
	// to class A, a base of the object's class D, and calls InvokeEditors again for a nested
	// object of class Lone, which runs Inner. The registry must therefore allow a nested call on
	// the same thread without deadlock. The classes and objects are built before the second thread
	// starts, so the image does not change during the race.
	std::atomic<int> g_runs{ 0 };

	// A nested object's editors: the editor calls back into the registry.
	VTL::ClassRegistry* g_registry = nullptr;
	void* g_nested = nullptr;

	bool Outer(void*, void*)
	{
		++g_runs;
		return g_registry->InvokeEditors(g_nested, nullptr);
	}
	bool Inner(void*, void*)
	{
		++g_runs;
		return true;
	}
}

TEST(RegistryRace, InvokeEditorsRunsWhileAnotherThreadAddsClasses)
{
	vtltest::SyntheticImage image;
	VTL::ClassRegistry registry;
	g_registry = &registry;
	registry.SetEditor(image.a->descriptor, &Outer);
	registry.SetEditor(image.lone->descriptor, &Inner);
	void* object = image.NewObject(image.d);
	g_nested = image.NewObject(image.lone);

	std::vector<const game::rtti::Class*> added;
	for (int i = 0; i < 500; ++i) {
		added.push_back(image.AddClass("Added" + std::to_string(i)));
	}
	std::vector<void*> objects;
	for (int i = 0; i < 100; ++i) {
		objects.push_back(image.NewObject(added[static_cast<std::size_t>(i)]));
	}

	std::thread adder([&] {
		for (const auto* type : added) {
			registry.GetOrAdd(type->descriptor);
		}
		for (void* o : objects) {
			(void)registry.GetClassInfo(o).name.size();
		}
	});
	int changed = 0;
	for (int i = 0; i < 500; ++i) {
		changed += registry.InvokeEditors(object, nullptr) ? 1 : 0;
	}
	adder.join();
	EXPECT_EQ(changed, 500);
	// 500 calls, each running Outer and Inner once.
	EXPECT_EQ(g_runs.load(), 1000);
	// D, B1, A, B2 and Lone make 5. The 100 objects belong to classes already added and bring no
	// more.
	EXPECT_EQ(registry.size(), 5u + 500u);
}
