#pragma once
// Lets the component model see the dataset layer's datasets: queries for the grid
// layout, in-memory datasets for translation. Call once at program start (tests that
// use real datasets call it too); repeated calls do nothing.
namespace vorak {
void RegisterDatasetComponents();
}
