"""The model's layouts, the trainer's stream and its ranks: growing the encoder keeps what it computed."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

try:
    import torch
except ImportError:  # Debian's python3-torch is a training package, not a build one
    sys.exit(77)

import decoder_graph as G  # noqa: E402
import model as M  # noqa: E402
import train as T  # noqa: E402


class WideEncoderTest(unittest.TestCase):
    def setUp(self):
        torch.manual_seed(5)
        self.narrow = M.FormulaModel().eval()
        # Batch statistics that are not the identity, so the check sees them.
        for m in self.narrow.modules():
            if isinstance(m, torch.nn.BatchNorm2d):
                m.running_mean.uniform_(-0.2, 0.2)
                m.running_var.uniform_(0.5, 1.5)
        self.state = self.narrow.state_dict()
        self.pixels = torch.rand(2, 3, 384, 384)

    def test_even_columns_compute_the_narrow_columns_and_the_states_keep_their_count(self):
        wide = M.load_weights(M.FormulaModel(wide=True), self.state).eval()
        with torch.no_grad():
            a = self.narrow.encoder.body(M.ink(self.pixels) - 0.5)
            b = wide.encoder.body(M.ink(self.pixels) - 0.5)
            self.assertEqual(tuple(b.shape[2:]), (12, 96))
            self.assertLess((a - b[..., ::2]).abs().max().item(), 1e-5)
            states = wide.encoder(self.pixels)
        self.assertEqual(tuple(states.shape), (2, 6 * 96, M.HIDDEN))
        pos = wide.state_dict()["encoder.pos"]
        joined = torch.nn.functional.avg_pool2d(self.state["encoder.pos"], (2, 1))
        self.assertTrue(torch.allclose(pos[..., ::2], joined))
        self.assertTrue(torch.allclose(pos[..., 1:-1:2], (joined[..., :-1] + joined[..., 1:]) / 2))

    def test_layouts_are_told_apart_and_wide_weights_refuse_the_narrow_model(self):
        wide_state = M.load_weights(M.FormulaModel(wide=True), self.state).state_dict()
        self.assertFalse(M.is_wide(self.state))
        self.assertTrue(M.is_wide({"model": wide_state}))
        self.assertTrue(M.model_for(wide_state).encoder.wide)
        with self.assertRaises(ValueError):
            M.load_weights(M.FormulaModel(), wide_state)


class DeeperDecoderTest(unittest.TestCase):
    def test_added_layers_pass_through_and_deeper_weights_refuse_the_shallower_model(self):
        torch.manual_seed(6)
        shallow = M.FormulaModel().eval()
        deep = M.load_weights(M.FormulaModel(layers=6), shallow.state_dict()).eval()
        pixels, ids = torch.rand(2, 3, 384, 384), torch.randint(0, M.VOCAB, (2, 9))
        with torch.no_grad():
            self.assertTrue(torch.equal(shallow(pixels, ids), deep(pixels, ids)))
        state = deep.state_dict()
        self.assertEqual((M.decoder_layers(state), M.decoder_layers({"model": state})), (6, 6))
        self.assertEqual(len(M.model_for(state).decoder.layers), 6)
        with self.assertRaises(ValueError):
            M.load_weights(M.FormulaModel(), state)


class DecoderGraphTest(unittest.TestCase):
    def test_the_folded_projections_give_the_decoders_scores_on_both_sides_of_the_fold(self):
        torch.manual_seed(9)
        model = M.FormulaModel(layers=2).eval()
        model.limit(700)
        graph = G.DecoderGraph(model.decoder).eval()
        with torch.no_grad():
            states = model.encoder(torch.rand(1, 3, 384, 384))
            for n in (1, G.FOLD_BELOW - 1, G.FOLD_BELOW, 70):
                ids = torch.randint(5, 700, (1, n), dtype=torch.int32)
                want, got = model.decoder(ids, states), graph(ids, states)
                self.assertEqual(got.shape, want.shape)
                self.assertLess((got - want).abs().max().item(), 1e-3, n)


class StreamTest(unittest.TestCase):
    def test_a_shard_deleted_while_the_trainer_runs_is_skipped(self):
        import multiprocessing
        import tempfile

        from PIL import Image

        with tempfile.TemporaryDirectory() as folder:
            kept = os.path.join(folder, "texbox-7-00000")
            gone = os.path.join(folder, "texbox-7-00001")
            for d in (kept, gone):
                os.makedirs(d)
                open(os.path.join(d, "done"), "w").close()
            Image.new("L", (60, 20), 255).save(os.path.join(kept, "0.png"))
            with open(os.path.join(kept, "labels.tsv"), "w", encoding="utf-8") as f:
                f.write("0\tx^{2}\n")
            # Listed as done, then removed before its labels are read.
            stream = T.Stream(folder, {"x": 5, "^": 6, "{": 7, "2": 8, "}": 9}, 1, multiprocessing.Value("i", 50))
            real = T.read_labels

            def vanishing(shard):
                if shard == gone:
                    raise FileNotFoundError(shard)
                return real(shard)

            T.read_labels = vanishing
            try:
                pixels, ids = next(iter(stream))
            finally:
                T.read_labels = real
            self.assertEqual(ids, [5, 6, 7, 8, 9])


def _rank(rank, rendezvous, out):
    import torch.distributed as dist
    dist.init_process_group("gloo", init_method="file://" + rendezvous, rank=rank, world_size=2)
    conv = torch.nn.Conv2d(3, 4, 3).to(memory_format=torch.channels_last)
    bias_unused = torch.nn.Parameter(torch.zeros(2))
    conv.weight.grad = torch.full_like(conv.weight, rank + 1.0)
    conv.bias.grad = torch.arange(4.0) * (rank + 1)
    params = [conv.weight, conv.bias, bias_unused]  # the last never got a gradient
    lr, done = T.shared_step(params, 0.1 * (rank + 1), rank == 0)
    torch.save({"lr": lr, "done": done, "grads": [p.grad for p in params],
                "channels_last": conv.weight.grad.is_contiguous(memory_format=torch.channels_last)},
               os.path.join(out, f"{rank}.pt"))
    dist.destroy_process_group()


class RanksTest(unittest.TestCase):
    def test_ranks_take_the_mean_gradient_and_the_first_ranks_rate_and_stop(self):
        import tempfile

        with tempfile.TemporaryDirectory() as folder:
            torch.multiprocessing.spawn(_rank, args=(os.path.join(folder, "rv"), folder), nprocs=2)
            got = [torch.load(os.path.join(folder, f"{r}.pt")) for r in (0, 1)]
        for g in got:
            self.assertAlmostEqual(g["lr"], 0.1, places=6)
            self.assertTrue(g["done"])
            self.assertTrue(torch.equal(g["grads"][0], torch.full((4, 3, 3, 3), 1.5)))
            self.assertTrue(torch.equal(g["grads"][1], torch.arange(4.0) * 1.5))
            self.assertTrue(torch.equal(g["grads"][2], torch.zeros(2)))
            self.assertTrue(g["channels_last"])


if __name__ == "__main__":
    unittest.main()
