// One ImGui frame with the gizmo of every operation (translate, rotate with
// the screen ring, axis and uniform scale) on a turned matrix, against the
// same frame without it: with the cursor away, over a handle, and dragging.
//
// Target: Manipulate at most 15 us a frame (the difference of the two).
#include <benchmark/benchmark.h>

#include <ImGuizmo.h>
#include <imgui.h>

#include <memory>

#include "GizmoCamera.h"
#include "UiDriver.h"

namespace
{
	constexpr ImGuizmo::OPERATION kEvery = ImGuizmo::UNIVERSAL | ImGuizmo::SCALE;

	struct Bench
	{
		vtltest::GizmoCamera camera{ { 0.0f, -12.0f, 6.0f }, { 0.0f, 0.0f, 0.0f } };
		float matrix[16] = { 0.866f, 0.5f, 0, 0, -0.5f, 0.866f, 0, 0, 0, 0, 1, 0, 1, 0.5f, 0, 1 };
		std::unique_ptr<vtlui::Driver> ui;

		Bench()
		{
			ui = std::make_unique<vtlui::Driver>([] {});
			ui->RunFrames(2);
		}

		void Frame(bool gizmo)
		{
			ImGui::NewFrame();
			ImGui::SetNextWindowPos(ImVec2(0, 0));
			ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
			ImGui::Begin("gizmo", nullptr, 0xC330B);
			if (gizmo) {
				ImGuizmo::SetDrawlist(ImGui::GetWindowDrawList());
				ImGuizmo::SetRect(0, 0, vtltest::GizmoCamera::kWidth, vtltest::GizmoCamera::kHeight);
				benchmark::DoNotOptimize(ImGuizmo::Manipulate(camera.view, camera.projection, kEvery, ImGuizmo::LOCAL, matrix));
			}
			ImGui::End();
			ImGui::Render();
		}
	};

	Bench& TheBench()
	{
		static Bench bench;
		return bench;
	}

	enum class Mouse { Away, OverHandle, Dragging };

	// ImGui's work only: no rasterising, as the game's renderer draws on the real platform.
	void Frames(benchmark::State& state, bool gizmo, Mouse mouse)
	{
		Bench& bench = TheBench();
		ImGuiIO& io = ImGui::GetIO();
		const float l = bench.camera.AxisLength({ 1.0f, 0.5f, 0.0f });
		const ImVec2 handle = *bench.camera.Screen(vtltest::Point{ 1.0f, 0.5f, 0.0f } + vtltest::Point{ 0.866f, 0.5f, 0.0f } * (0.85f * l));
		io.MousePos = mouse == Mouse::Away ? ImVec2(50, 50) : handle;
		io.MouseDown[0] = false;
		bench.Frame(gizmo);
		io.MouseDown[0] = mouse == Mouse::Dragging;
		bench.Frame(gizmo);
		float x = handle.x;
		for (auto _ : state) {
			if (mouse == Mouse::Dragging) {
				// A new point every frame, so that each frame changes the matrix.
				x = x > handle.x + 40 ? handle.x : x + 1.0f;
				io.MousePos = ImVec2(x, handle.y);
			}
			bench.Frame(gizmo);
		}
		io.MouseDown[0] = false;
		bench.Frame(gizmo);
	}

	void BM_FrameWithoutGizmo(benchmark::State& state) { Frames(state, false, Mouse::Away); }
	void BM_FrameWithEveryOperation(benchmark::State& state) { Frames(state, true, Mouse::Away); }
	void BM_FrameWithEveryOperationOverAHandle(benchmark::State& state) { Frames(state, true, Mouse::OverHandle); }
	void BM_FrameWithEveryOperationDragging(benchmark::State& state) { Frames(state, true, Mouse::Dragging); }
}

BENCHMARK(BM_FrameWithoutGizmo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithEveryOperation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithEveryOperationOverAHandle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithEveryOperationDragging)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
