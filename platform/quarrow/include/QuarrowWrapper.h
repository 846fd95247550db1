#pragma once
// The outside plug-in writer's one entry point, as this machine's stand-in
// offers it in "QuarrowWrapper.dll".
//
// Export(path, json) takes the full path of the plug-in file to write and the
// records as JSON text: the text null (no records) or an array of record
// entries, each an object of exactly five members:
//   "Master"      string   the file that defines the record
//   "Override"    string   the file that holds its live version
//   "FormKey"     string   "XXXXXX:<file>", the record's id within its master
//   "Form"        object or null, the record itself
//   "References"  array of strings, the files of the records it points to
//
// Backslashes in the path become forward slashes. The file written is UTF-8
// JSON text: the array of entries (empty for null), pretty-printed with four
// spaces, members in key order, ending in a newline. It is written to a
// temporary file beside the target and renamed over it, so the target either
// keeps its old content or holds the whole new one.
//
// Results: 0 written; any other value means nothing was written.

#define QUARROW_EXPORT extern "C" __attribute__((visibility("default")))

namespace quarrow
{
	enum Result : int
	{
		kWritten = 0,
		kNoArguments = 1,  // a null path or text, or an empty path
		kMalformed = 2,    // the text is not JSON
		kWrongShape = 3,   // JSON, but not null or an array of entries
		kWriteFailed = 4,  // the file could not be written or renamed
	};
}

QUARROW_EXPORT int Export(const char* path, const char* json);
