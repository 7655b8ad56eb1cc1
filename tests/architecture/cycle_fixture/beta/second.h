// Declares nothing; the circle goes through its source file.
