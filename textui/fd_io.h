// Whole transfers on a file descriptor: a write or read that the system may split or
// interrupt goes on until every byte has moved. Both are safe in a signal handler.
#pragma once
#include <cstddef>

// False when the descriptor refused (a closed terminal, a full disk); a descriptor
// that would block is waited on.
bool WriteAll(int fd, const void* bytes, std::size_t n);
// False on an error or when the end comes first.
bool ReadAll(int fd, void* bytes, std::size_t n);
