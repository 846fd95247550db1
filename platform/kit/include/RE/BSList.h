#pragma once
// The game's singly linked list: a head node embedded in its owner, further
// 16-byte nodes {item, next} on the game heap. An empty list has a null head
// item and a null next.

#include <cstddef>

namespace RE
{
	template <class T>
	struct BSSimpleList
	{
		struct Node
		{
			T item;      // 00
			Node* next;  // 08
		};

		Node head;  // 00

		// Calls `visit` with every item, in list order.
		template <class F>
		void ForEach(F&& visit) const
		{
			if (head.item == T{} && head.next == nullptr) {
				return;
			}
			for (const Node* node = &head; node != nullptr; node = node->next) {
				visit(node->item);
			}
		}
	};
	static_assert(sizeof(BSSimpleList<void*>) == 0x10);
	static_assert(offsetof(BSSimpleList<void*>::Node, next) == 0x08);
}
