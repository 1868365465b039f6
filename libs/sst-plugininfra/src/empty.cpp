// Keeps the library non-empty while its pieces are header-only.
