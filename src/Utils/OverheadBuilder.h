#pragma once
// The overhead builder: the settings and state of a build that photographs a
// rectangle of exterior cells from above, block by block, and the copy of the
// camera's frustum that the main window edits. The main window's "Build" and
// "Stop" start and stop a build by writing these fields.

#include <cstdint>
#include <string>

namespace RE
{
	struct TESObjectCELL;
}

namespace VTL
{
	// Cell coordinates (x, y); one cell is 4096 game units wide.
	struct CellCoordinates
	{
		std::int16_t x;
		std::int16_t y;
	};

	class OverheadBuilder
	{
	public:
		// Made with the defaults below on the first call; render thread only.
		static OverheadBuilder& GetSingleton();

		// One step, once per presented frame on the render thread: keeps the
		// game camera's frustum equal to the copy below and, while a build
		// runs, saves the last block's picture and sets up the next block.
		// The elapsed time is not used: shots are timed on the steady clock.
		void Process(std::int64_t elapsedMicroseconds);

		// What "Build" does to the builder: a build from the rectangle's first
		// block, with an orthographic frustum spanning exactly one block.
		void StartBuild();

		OverheadBuilder(const OverheadBuilder&) = delete;
		OverheadBuilder& operator=(const OverheadBuilder&) = delete;

		// The next camera frame copies the camera's frustum into the copy below.
		bool captureFrustum{ true };
		bool orthographic{ false };
		float frustumNear{ 0.1f };
		float frustumFar{ 10000.0f };
		float frustumLeft{ 1.0f };
		float frustumRight{ 1.0f };
		float frustumTop{ 1.0f };
		float frustumBottom{ 1.0f };
		// The rectangle of cells, corners included.
		CellCoordinates minCell{ -55, -65 };
		CellCoordinates maxCell{ 50, 25 };
		// A block is 2 * halfGrid + 1 cells wide and high.
		std::int16_t halfGrid{ 4 };
		// The game hour of every shot.
		float shootingHour{ 12.0f };
		// A build is running.
		bool active{ false };
		std::int64_t shotInterval{ 1000000 };  // microseconds between two shots
		CellCoordinates currentCell{ 0, 0 };   // centre of the block being handled
		std::string pendingFileName;
		std::int64_t lastShotTime{ 0 };  // steady clock, nanoseconds
		// The next step sets a block up without saving or waiting.
		bool firstShot{ true };
		// The walk has gone past the last block.
		bool finished{ false };

	private:
		OverheadBuilder() = default;

		void LinkFrustum();
		void SetUpShot(RE::TESObjectCELL* cell);
		void Advance();
	};

	namespace SOverheadBuilder
	{
		// Disables the references of the loaded cells that would stand between
		// the camera and the ground: NPCs, and those with extra data of type 109.
		void DisableObstacles();
	}
}
