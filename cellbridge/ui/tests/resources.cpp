// A library that holds nothing but the module's resources.
